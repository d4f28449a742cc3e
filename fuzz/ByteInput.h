#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

// A fuzzer's input read front to back, one byte at a time; an exhausted input
// reads as zeros, so that every input is valid.
class ByteInput {
public:
    ByteInput(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    std::uint8_t Byte() {
        if (size_ == 0) {
            return 0;
        }
        --size_;
        return *data_++;
    }

    // `bytes` bytes, little-endian.
    std::uint64_t Bits(int bytes) {
        std::uint64_t bits = 0;
        for (int i = 0; i < bytes; ++i) {
            bits |= std::uint64_t{Byte()} << (8 * i);
        }
        return bits;
    }

    // Any double: its eight bytes.
    double Raw() {
        const std::uint64_t bits = Bits(8);
        double value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
};
