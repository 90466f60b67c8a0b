#include "jpeg_encoder.h"

#include "bitmap.h"
#include "error.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <jpeglib.h>
#include <string>

namespace pdf2swf {

namespace {

// Room for the JPEG of a typical page before libjpeg has to grow its buffer.
constexpr size_t kFirstBuffer = 256 * 1024;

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

// libjpeg-turbo's memory destination writes into `out` as given, and into a buffer of its own
// (malloc'ed, ours to free) once the stream outgrows it. Kept free of C++ objects with
// destructors, because of the longjmp.
bool compressJpeg(const Bitmap& bitmap, int quality, std::vector<uint8_t>& out, char* message) {
    jpeg_compress_struct info{}; // dest stays null until jpeg_mem_dest sets it
    ErrorManager errors;
    out.resize(std::max(out.capacity(), kFirstBuffer));
    unsigned char* const ours = out.data();
    unsigned char* buffer = ours;
    unsigned long size = static_cast<unsigned long>(out.size());
    info.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = onJpegError;
    if (setjmp(errors.jump)) {
        std::snprintf(message, JMSG_LENGTH_MAX, "%s", errors.message);
        if (info.dest) {
            // Hands over the buffer in use, which may be libjpeg's.
            (*info.dest->term_destination)(&info);
            if (buffer != ours) {
                std::free(buffer);
            }
        }
        jpeg_destroy_compress(&info);
        return false;
    }
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, &buffer, &size);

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
    if (buffer == ours) {
        out.resize(size);
    } else {
        out.assign(buffer, buffer + size);
        std::free(buffer);
    }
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
