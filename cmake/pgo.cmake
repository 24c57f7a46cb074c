# Profile-guided optimisation, done by the build itself:
#   ZUVA_PGO=ON: a second tree (training/ in this build folder) builds `zuva` and the module
#   instrumented for counting, runs `zuva bench ZUVA_PGO_DEPTH` there, and the module's libraries
#   here are compiled with the counts. An edit to the module's sources rebuilds the instrumented
#   tree, counts again and recompiles the module's libraries; other edits leave the counts alone.
#   ZUVA_PGO_GENERATE=DIR: the instrumented tree itself, counting into DIR.
# Works with clang (one merged .profdata) and gcc (a .gcda beside each object's path).
set(ZUVA_PGO_DEPTH 8 CACHE STRING "Depth of the `zuva bench` run that trains the optimiser")
set(ZUVA_PGO_GENERATE "" CACHE PATH "Instrument for counting into this folder (the training tree)")

if(ZUVA_PGO_GENERATE)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    add_compile_options(-fprofile-generate=${ZUVA_PGO_GENERATE})
    add_link_options(-fprofile-generate=${ZUVA_PGO_GENERATE})
  else()
    # Counts are named by the object's path below the build folder, so both trees agree.
    add_compile_options(-fprofile-generate=${ZUVA_PGO_GENERATE}
                        -fprofile-prefix-path=${CMAKE_BINARY_DIR})
    add_link_options(-fprofile-generate=${ZUVA_PGO_GENERATE})
  endif()
endif()

# zuva_use_profile(TARGET...): compile these targets with the counts, after they are taken.
function(zuva_use_profile)
  if(NOT ZUVA_PGO)
    return()
  endif()
  foreach(target ${ARGN})
    add_dependencies(${target} zuva_profile)
    target_compile_options(${target} PRIVATE ${ZUVA_PGO_USE_OPTIONS})
    # New counts recompile the target: the compiler does not list them among its inputs.
    get_target_property(dir ${target} SOURCE_DIR)
    get_target_property(sources ${target} SOURCES)
    foreach(source ${sources})
      if(source MATCHES "\\.(c|cpp)$")
        if(NOT IS_ABSOLUTE ${source})
          set(source ${dir}/${source})
        endif()
        set_property(SOURCE ${source} DIRECTORY ${dir} APPEND PROPERTY OBJECT_DEPENDS
                     ${ZUVA_PGO_STAMP})
      endif()
    endforeach()
  endforeach()
endfunction()

if(NOT ZUVA_PGO)
  return()
endif()
if(ZUVA_SANITIZE OR ZUVA_PGO_GENERATE)
  message(FATAL_ERROR "ZUVA_PGO is for plain builds (no sanitizers, not the training tree)")
endif()

set(training ${CMAKE_BINARY_DIR}/training)
set(counts ${training}/counts)
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  string(REGEX MATCH "^[0-9]+" clang_major ${CMAKE_CXX_COMPILER_VERSION})
  find_program(ZUVA_PROFDATA NAMES llvm-profdata-${clang_major} llvm-profdata REQUIRED)
  set(ZUVA_PGO_STAMP ${CMAKE_BINARY_DIR}/zuva.profdata)
  set(use_options -fprofile-use=${ZUVA_PGO_STAMP})
elseif(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  set(ZUVA_PROFDATA "")
  set(ZUVA_PGO_STAMP ${CMAKE_BINARY_DIR}/profile/stamp)
  # Code that the bench never reaches has no counts: optimise it as without a profile.
  set(use_options -fprofile-use=${CMAKE_BINARY_DIR}/profile -fprofile-partial-training
      -fprofile-prefix-path=${CMAKE_BINARY_DIR} -Wno-missing-profile)
else()
  message(FATAL_ERROR "ZUVA_PGO: no profile-guided build for ${CMAKE_CXX_COMPILER_ID}")
endif()
set(ZUVA_PGO_USE_OPTIONS ${use_options})

include(ExternalProject)
set(training_args
    -DCMAKE_BUILD_TYPE=${CMAKE_BUILD_TYPE}
    -DCMAKE_C_COMPILER=${CMAKE_C_COMPILER}
    -DCMAKE_CXX_COMPILER=${CMAKE_CXX_COMPILER}
    -DCMAKE_INTERPROCEDURAL_OPTIMIZATION=${CMAKE_INTERPROCEDURAL_OPTIMIZATION}
    -DZUVA_NATIVE=${ZUVA_NATIVE}
    -DZUVA_TESTS=OFF
    -DZUVA_PGO=OFF
    -DZUVA_PGO_GENERATE=${counts})
if(CMAKE_TOOLCHAIN_FILE)
  list(APPEND training_args -DCMAKE_TOOLCHAIN_FILE=${CMAKE_TOOLCHAIN_FILE})
endif()
set(training_zuva ${training}/bin/zuva${CMAKE_EXECUTABLE_SUFFIX})
set(training_module ${training}/engines/zuva${CMAKE_SHARED_LIBRARY_SUFFIX})
# The parallel level of the outer build comes through CMAKE_BUILD_PARALLEL_LEVEL (see Makefile).
ExternalProject_Add(zuva_training
  SOURCE_DIR ${CMAKE_SOURCE_DIR}
  BINARY_DIR ${training}
  PREFIX ${training}/external
  CMAKE_GENERATOR ${CMAKE_GENERATOR}
  CMAKE_ARGS ${training_args}
  BUILD_COMMAND ${CMAKE_COMMAND} --build ${training} --target zuva zuva_module
  BUILD_ALWAYS ON
  LOG_CONFIGURE ON
  LOG_BUILD ON
  LOG_OUTPUT_ON_FAILURE ON
  BUILD_BYPRODUCTS ${training_zuva} ${training_module}
  INSTALL_COMMAND "")

# Counting runs again only when the instrumented module changed (an edit to the host side or the
# tests leaves the profile, and so the module's objects, as they are).
add_custom_command(OUTPUT ${ZUVA_PGO_STAMP}
  COMMAND ${CMAKE_COMMAND} -DZUVA=${training_zuva} -DDEPTH=${ZUVA_PGO_DEPTH} -DCOUNTS=${counts}
          -DPROFDATA=${ZUVA_PROFDATA} -DSTAMP=${ZUVA_PGO_STAMP}
          -DEMULATOR=${CMAKE_CROSSCOMPILING_EMULATOR}
          -P ${CMAKE_SOURCE_DIR}/cmake/pgo-train.cmake
  DEPENDS ${training_module} ${CMAKE_SOURCE_DIR}/cmake/pgo-train.cmake
  COMMENT "Counting `zuva bench ${ZUVA_PGO_DEPTH}` for the profile-guided build"
  VERBATIM)
add_custom_target(zuva_profile DEPENDS ${ZUVA_PGO_STAMP})
add_dependencies(zuva_profile zuva_training)
