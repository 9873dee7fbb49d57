#pragma once
// Reads a fuzz input as a stream of small fields. Past the end every read
// yields zeros or empty text, so that any byte string is a whole program.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace fuzz {

class InputReader {
public:
    InputReader(const uint8_t* data, size_t size) : m_Data(data), m_Size(size) {}

    bool AtEnd() const { return m_Offset >= m_Size; }

    uint8_t Byte() { return AtEnd() ? 0 : m_Data[m_Offset++]; }

    // count (at most 8) bytes, little-endian.
    uint64_t Unsigned(size_t count) {
        uint64_t value = 0;
        for (size_t i = 0; i < count && i < 8; ++i) value |= static_cast<uint64_t>(Byte()) << (8 * i);
        return value;
    }

    double Double() {
        const uint64_t bits = Unsigned(8);
        double value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }

    // Up to count bytes, fewer at the end of the input.
    std::string Bytes(size_t count) {
        const size_t available = AtEnd() ? 0 : m_Size - m_Offset;
        const size_t taken = count < available ? count : available;
        std::string text(reinterpret_cast<const char*>(m_Data) + m_Offset, taken);
        m_Offset += taken;
        return text;
    }

    // A text preceded by its length in lengthBytes little-endian bytes.
    std::string SizedBytes(size_t lengthBytes) { return Bytes(static_cast<size_t>(Unsigned(lengthBytes))); }

private:
    const uint8_t* m_Data;
    size_t m_Size;
    size_t m_Offset = 0;
};

}  // namespace fuzz
