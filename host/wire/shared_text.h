// The text type of the host interface: a locked handle to a shared, reference-counted
// representation of single-byte characters.
#pragma once

#include <atomic>
#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>

#include "platform/spin_lock.h"

namespace zuva::host {

using platform::SpinGuard;
using platform::SpinLock;

class SharedText {
  public:
    static constexpr std::int32_t MAX_LENGTH = 262127;

    SharedText();
    SharedText(std::string_view text);  // NOLINT: texts convert freely from literals
    SharedText(const char* text) : SharedText(std::string_view(text)) {}
    SharedText(const SharedText& other);
    SharedText(SharedText&& other) noexcept;
    SharedText& operator=(const SharedText& other);
    SharedText& operator=(SharedText&& other) noexcept;
    ~SharedText();

    std::int32_t size() const;
    bool empty() const { return size() == 0; }
    std::string Str() const;

    void Assign(std::string_view text);
    void Append(std::string_view text);  // cut at MAX_LENGTH
    void Clear() { Assign({}); }

    bool operator==(const SharedText& other) const;
    bool operator==(std::string_view other) const;
    bool operator==(const char* other) const { return *this == std::string_view(other); }

    // Allocated bytes of the representation (0 for the shared empty one).
    std::int32_t Capacity() const;
    // True while another text holds the same representation.
    bool SharesWith(const SharedText& other) const;

  private:
    struct Rep;
    static Rep* EmptyRep();
    static Rep* MakeRep(std::int32_t capacity);
    static Rep* Share(Rep* rep);
    static void Release(Rep* rep);
    Rep* TakeShared() const;      // the representation, shared, under this handle's lock
    void Replace(Rep* incoming);  // takes over incoming and releases the old representation

    mutable SpinLock lock_;
    Rep* rep_;
};

inline std::ostream& operator<<(std::ostream& out, const SharedText& text) {
    return out << '"' << text.Str() << '"';
}

}  // namespace zuva::host
