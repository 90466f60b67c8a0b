#include "jpeg_encoder.h"

#include "bitmap.h"
#include "error.h"

#include <csetjmp>
#include <cstdio>
#include <jpeglib.h>
#include <string>

namespace pdf2swf {

namespace {

constexpr size_t kChunk = 64 * 1024;

// libjpeg reports errors through a callback that must not return; jump back out of it.
struct ErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

extern "C" void onJpegError(j_common_ptr info) {
    auto* errors = reinterpret_cast<ErrorManager*>(info->err);
    (*info->err->format_message)(info, errors->message);
    std::longjmp(errors->jump, 1);
}

// Writes straight into a std::vector that grows as needed.
struct VectorDestination {
    jpeg_destination_mgr base;
    std::vector<uint8_t>* out;
};

extern "C" void initDestination(j_compress_ptr info) {
    auto* dest = reinterpret_cast<VectorDestination*>(info->dest);
    dest->out->resize(kChunk);
    dest->base.next_output_byte = dest->out->data();
    dest->base.free_in_buffer = dest->out->size();
}

extern "C" boolean emptyOutputBuffer(j_compress_ptr info) {
    auto* dest = reinterpret_cast<VectorDestination*>(info->dest);
    const size_t used = dest->out->size();
    dest->out->resize(used * 2);
    dest->base.next_output_byte = dest->out->data() + used;
    dest->base.free_in_buffer = dest->out->size() - used;
    return TRUE;
}

extern "C" void termDestination(j_compress_ptr info) {
    auto* dest = reinterpret_cast<VectorDestination*>(info->dest);
    dest->out->resize(dest->out->size() - dest->base.free_in_buffer);
}

// Kept free of C++ objects with destructors, because of the longjmp.
bool compressJpeg(const Bitmap& bitmap, int quality, std::vector<uint8_t>& out, char* message) {
    jpeg_compress_struct info;
    ErrorManager errors;
    VectorDestination dest;
    info.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = onJpegError;
    if (setjmp(errors.jump)) {
        std::snprintf(message, JMSG_LENGTH_MAX, "%s", errors.message);
        jpeg_destroy_compress(&info);
        return false;
    }
    jpeg_create_compress(&info);
    dest.base.init_destination = initDestination;
    dest.base.empty_output_buffer = emptyOutputBuffer;
    dest.base.term_destination = termDestination;
    dest.out = &out;
    info.dest = &dest.base;

    info.image_width = static_cast<JDIMENSION>(bitmap.width);
    info.image_height = static_cast<JDIMENSION>(bitmap.height);
    info.input_components = 4;
    info.in_color_space = JCS_EXT_BGRX;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    const auto* data = bitmap.pixels;
    const auto stride = static_cast<size_t>(bitmap.bytesPerRow);
    while (info.next_scanline < info.image_height) {
        auto* row = const_cast<JSAMPROW>(data + info.next_scanline * stride);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return true;
}

} // namespace

void JpegEncoder::encode(const Bitmap& bitmap, std::vector<uint8_t>& out) const {
    char message[JMSG_LENGTH_MAX] = {};
    if (!compressJpeg(bitmap, quality_, out, message)) {
        throw Error(std::string("JPEG compression failed: ") + message);
    }
}

} // namespace pdf2swf
