# Build step of the profile-guided build (cmake/pgo.cmake): runs the instrumented
# `zuva bench DEPTH` from empty counts and turns its counts into the profile the compiler reads.
#   -DZUVA=bench program -DDEPTH=n -DCOUNTS=folder the program counts into -DSTAMP=output
#   -DPROFDATA=llvm-profdata (clang; empty for gcc) [-DEMULATOR=runner of a cross-built program]
file(REMOVE_RECURSE ${COUNTS})
file(MAKE_DIRECTORY ${COUNTS})
execute_process(COMMAND ${EMULATOR} ${ZUVA} bench ${DEPTH}
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the instrumented `zuva bench ${DEPTH}` failed (${status}):\n${out}${err}")
endif()
string(REGEX MATCH "Bench: [0-9]+" signature "${out}")
message(STATUS "profile from `zuva bench ${DEPTH}`: ${signature}")

get_filename_component(stamp_dir ${STAMP} DIRECTORY)
if(PROFDATA)
  file(GLOB raw ${COUNTS}/*.profraw)
  if(NOT raw)
    message(FATAL_ERROR "the instrumented bench wrote no counts into ${COUNTS}")
  endif()
  execute_process(COMMAND ${PROFDATA} merge -o ${STAMP}.new ${raw} RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${PROFDATA} merge failed")
  endif()
  file(RENAME ${STAMP}.new ${STAMP})
else()
  file(GLOB_RECURSE raw ${COUNTS}/*.gcda)
  if(NOT raw)
    message(FATAL_ERROR "the instrumented bench wrote no counts into ${COUNTS}")
  endif()
  file(REMOVE_RECURSE ${stamp_dir})
  file(COPY ${COUNTS}/ DESTINATION ${stamp_dir})
  file(TOUCH ${STAMP})
endif()
