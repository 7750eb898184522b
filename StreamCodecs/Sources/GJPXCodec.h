#pragma once
#include <openjpeg.h>

#include <memory>

#include "GJPXStreamAdapter.h"

// What the JPX decoder and encoder share of OpenJPEG: its images and codecs
// owned, codecs made silent, and the stream an adapter wraps.
namespace GJPXCodec {

struct ImageDeleter {
    void operator()(opj_image_t* image) const { opj_image_destroy(image); }
};
struct CodecDeleter {
    void operator()(opj_codec_t* codec) const { opj_destroy_codec(codec); }
};
using Image = std::unique_ptr<opj_image_t, ImageDeleter>;
using Codec = std::unique_ptr<opj_codec_t, CodecDeleter>;

inline void Silent(const char*, void*) {}

// Owns a codec (null when OpenJPEG could not make it) with its messages
// dropped: the filters report a failure by their own exceptions.
inline Codec Silenced(opj_codec_t* made)
{
    Codec codec(made);
    if (codec) {
        opj_set_info_handler(codec.get(), Silent, nullptr);
        opj_set_warning_handler(codec.get(), Silent, nullptr);
        opj_set_error_handler(codec.get(), Silent, nullptr);
    }
    return codec;
}

inline opj_stream_t* Handle(const GJPXStreamAdapter& stream)
{
    return static_cast<opj_stream_t*>(stream.Get());
}

}  // namespace GJPXCodec
