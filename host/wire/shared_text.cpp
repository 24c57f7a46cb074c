#include "host/wire/shared_text.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace zuva::host {

// shares: 0 = one owner, each further holder adds 1; the empty representation is never freed.
struct SharedText::Rep {
    std::int32_t length;
    std::atomic<std::int32_t> shares;
    std::int32_t capacity;
    char* Bytes() { return reinterpret_cast<char*>(this + 1); }
};

namespace {

std::int32_t RoundedCapacity(std::int32_t length) {
    return (length | 15) + 1;
}

}  // namespace

SharedText::Rep* SharedText::EmptyRep() {
    struct Empty {
        Rep rep{0, {0}, 0};
        char zero = 0;
    };
    static Empty empty;
    return &empty.rep;
}

SharedText::Rep* SharedText::MakeRep(std::int32_t capacity) {
    void* block = ::operator new(sizeof(Rep) + static_cast<std::size_t>(capacity));
    return new (block) Rep{0, {0}, capacity};
}

SharedText::Rep* SharedText::Share(Rep* rep) {
    if (rep != EmptyRep()) rep->shares.fetch_add(1, std::memory_order_relaxed);
    return rep;
}

void SharedText::Release(Rep* rep) {
    if (rep == EmptyRep()) return;
    if (rep->shares.fetch_sub(1, std::memory_order_acq_rel) == 0) {
        rep->~Rep();
        ::operator delete(rep);
    }
}

SharedText::Rep* SharedText::TakeShared() const {
    SpinGuard guard(lock_);
    return Share(rep_);
}

void SharedText::Replace(Rep* incoming) {
    Rep* old;
    {
        SpinGuard guard(lock_);
        old = rep_;
        rep_ = incoming;
    }
    Release(old);  // outside the lock: it may free
}

SharedText::SharedText() : rep_(EmptyRep()) {}

SharedText::SharedText(std::string_view text) : rep_(EmptyRep()) {
    Assign(text);
}

SharedText::SharedText(const SharedText& other) : rep_(other.TakeShared()) {}

SharedText::SharedText(SharedText&& other) noexcept : rep_(EmptyRep()) {
    SpinGuard guard(other.lock_);
    std::swap(rep_, other.rep_);
}

SharedText& SharedText::operator=(const SharedText& other) {
    if (this == &other) return *this;
    Rep* incoming = other.TakeShared();
    Replace(incoming);
    return *this;
}

SharedText& SharedText::operator=(SharedText&& other) noexcept {
    if (this == &other) return *this;
    Rep* incoming;
    {
        SpinGuard guard(other.lock_);
        incoming = other.rep_;
        other.rep_ = EmptyRep();
    }
    Replace(incoming);
    return *this;
}

SharedText::~SharedText() {
    Release(rep_);
}

std::int32_t SharedText::size() const {
    SpinGuard guard(lock_);
    return rep_->length;
}

std::int32_t SharedText::Capacity() const {
    SpinGuard guard(lock_);
    return rep_->capacity;
}

bool SharedText::SharesWith(const SharedText& other) const {
    Rep* a = TakeShared();
    Rep* b = other.TakeShared();
    bool same = a == b && a != EmptyRep();
    Release(a);
    Release(b);
    return same;
}

std::string SharedText::Str() const {
    SpinGuard guard(lock_);
    return std::string(rep_->Bytes(), static_cast<std::size_t>(rep_->length));
}

void SharedText::Assign(std::string_view text) {
    auto length = static_cast<std::int32_t>(std::min<std::size_t>(text.size(), MAX_LENGTH));
    Rep* fresh = EmptyRep();
    if (length > 0) {
        fresh = MakeRep(RoundedCapacity(length));
        std::memcpy(fresh->Bytes(), text.data(), static_cast<std::size_t>(length));
        fresh->Bytes()[length] = 0;
        fresh->length = length;
    }
    Replace(fresh);
}

void SharedText::Append(std::string_view text) {
    SpinGuard guard(lock_);
    std::int32_t oldLength = rep_->length;
    auto extra = static_cast<std::int32_t>(
        std::min<std::size_t>(text.size(), static_cast<std::size_t>(MAX_LENGTH - oldLength)));
    if (extra == 0) return;
    std::int32_t length = oldLength + extra;
    bool privateRep = rep_ != EmptyRep() && rep_->shares.load(std::memory_order_acquire) == 0;
    if (!privateRep || rep_->capacity < length + 1) {
        std::int32_t capacity =
            std::max(RoundedCapacity(length), rep_->capacity + rep_->capacity / 2);
        capacity = std::min(capacity, RoundedCapacity(MAX_LENGTH));
        Rep* fresh = MakeRep(capacity);
        std::memcpy(fresh->Bytes(), rep_->Bytes(), static_cast<std::size_t>(oldLength));
        fresh->length = oldLength;
        Release(rep_);
        rep_ = fresh;
    }
    std::memcpy(rep_->Bytes() + oldLength, text.data(), static_cast<std::size_t>(extra));
    rep_->Bytes()[length] = 0;
    rep_->length = length;
}

bool SharedText::operator==(const SharedText& other) const {
    if (this == &other) return true;
    Rep* a = TakeShared();
    Rep* b = other.TakeShared();
    bool equal = a->length == b->length &&
                 std::memcmp(a->Bytes(), b->Bytes(), static_cast<std::size_t>(a->length)) == 0;
    Release(a);
    Release(b);
    return equal;
}

bool SharedText::operator==(std::string_view other) const {
    SpinGuard guard(lock_);
    return std::string_view(rep_->Bytes(), static_cast<std::size_t>(rep_->length)) == other;
}

}  // namespace zuva::host
