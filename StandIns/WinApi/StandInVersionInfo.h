#pragma once
// The stand-in's reader of version resources, shared by the version calls and
// the fuzz target: the resource directory of a PE32 or PE32+ image down to
// type 16 (its first name, first language), and the version tree inside the
// block found there. Every offset and length is checked against what is
// there; nothing is read outside the image or the block. Not part of the
// Windows API.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "wintypes.h"

namespace StandIn {

// The bytes of an image, read by offset.
class ImageSource {
public:
    virtual ~ImageSource() = default;
    // False unless all `count` bytes at `offset` were read.
    virtual bool ReadAt(uint64_t offset, void* out, size_t count) const = 0;
};

class MemoryImage : public ImageSource {
public:
    MemoryImage(const uint8_t* data, size_t size) : mData(data), mSize(size) {}
    bool ReadAt(uint64_t offset, void* out, size_t count) const override;

private:
    const uint8_t* mData;
    size_t mSize;
};

// The version block of an image (as long as its root node says):
// ERROR_SUCCESS, ERROR_BAD_EXE_FORMAT for no PE image or a damaged one,
// ERROR_RESOURCE_DATA_NOT_FOUND without resources, ERROR_RESOURCE_TYPE_NOT_FOUND
// without a version resource.
DWORD FindVersionResource(const ImageSource& image, std::vector<uint8_t>& block);

// Looks `path` ("\", "\VarFileInfo\Translation", ...) up in a version block of
// `size` bytes: the node's value and its length, in characters for a text
// and in bytes otherwise. False when the path names no node.
bool QueryVersionBlock(const uint8_t* block, size_t size, const std::u16string& path,
                       const uint8_t*& value, uint32_t& units);

}  // namespace StandIn
