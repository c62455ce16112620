/*
 * Out-of-line parts of the record buffer: growth, fixed-width text values, finishing a record and
 * emptying the block for reuse. Reserve calls Grow only when Used_ + count passes Capacity_.
 * EndRecord closes whatever BeginRecord, BeginEncodedRecord or BeginSized opened at RecordStart_.
 */
#include "classlib/mining/BdfRecordBlock.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

void BdfRecordBlock::Free::operator()(std::uint8_t* p) const {
    std::free(p);
}

void BdfRecordBlock::Grow(std::size_t count) {
    // Doubling keeps growth amortised, with a 64 KiB floor: Used_ 65530, count 10 and Capacity_
    // 65536 give max(65540, 131072, 65536) = 131072.
    const std::size_t capacity = std::max({Used_ + count, 2 * Capacity_, std::size_t(1) << 16});
    void* grown = std::realloc(Buffer_.get(), capacity);
    if (!grown)
        throw std::bad_alloc();
    (void)Buffer_.release();
    Buffer_.reset(static_cast<std::uint8_t*>(grown));
    Capacity_ = capacity;
}

std::uint8_t* BdfRecordBlock::EncodeChar(std::uint8_t* at, std::string_view text, int length,
                                         char status) {
    if (length > 0) {
        const std::size_t width = std::size_t(length);
        // The last byte of the field is always zero: length 5 with "abcdefg" keeps "abcd" and one
        // zero byte.
        const std::size_t kept = std::min(text.size(), width - 1);
        // An empty view may carry no pointer at all, which memcpy must never see.
        if (kept > 0)
            std::memcpy(at, text.data(), kept);
        std::memset(at + kept, 0, width - kept);
        at += width;
    }
    at[0] = static_cast<std::uint8_t>(status);
    at[1] = ' ';
    return at + 2;
}

void BdfRecordBlock::PutChar(std::string_view text, int length, char status) {
    // A length of zero or below reserves only the status byte and blank, matching EncodeChar,
    // which then writes no field.
    EncodeChar(Reserve(std::size_t(std::max(length, 0)) + 2), text, length, status);
}

std::int64_t BdfRecordBlock::EndRecord() {
    const auto length = std::int64_t(Used_ - RecordStart_);
    if (FirstLength_ < 0)
        FirstLength_ = length;
    // Once one record differs, SameLengths_ stays false until Clear.
    SameLengths_ = SameLengths_ && length == FirstLength_;
    ++Records_;
    RecordStart_ = Used_;
    return length;
}

void BdfRecordBlock::BeginEncodedRecord(std::span<const std::uint8_t> record) {
    RecordStart_ = Used_;
    if (!record.empty())
        std::memcpy(Reserve(record.size()), record.data(), record.size());
}

void BdfRecordBlock::Clear() {
    Used_ = 0;
    RecordStart_ = 0;
    Records_ = 0;
    FirstLength_ = -1;
    SameLengths_ = true;
}
