#pragma once
// Files carried at the end of a program file, after its own bytes, as a
// self-extracting installer carries its payload. The layout, written by
// append_payload.py:
//
//   <program> <file 1> ... <file n> <index> <index size: 4 bytes LE> "NOTAVION-PAYLOAD"
//
// where the index is UTF-8 text, one "<name>\t<size>\n" line per file in
// the order the files stand.
#include <cstdint>
#include <string>
#include <vector>

namespace sample {

struct PayloadFile {
    std::string name;  // UTF-8, no folder
    std::string bytes;
};

// The payload of the program file at path. False with a reason when the
// file cannot be read or carries no well-formed payload.
bool ReadPayload(const std::wstring& path, std::vector<PayloadFile>& files, std::string& error);

}  // namespace sample
