#include "jpeg_check.h"

#include <csetjmp>
#include <cstdio>
#include <jpeglib.h>

namespace pdf2swf {

namespace {

struct CountingErrors {
    jpeg_error_mgr manager;
    std::jmp_buf failed;
};

[[noreturn]] void failDecode(j_common_ptr info) {
    std::longjmp(reinterpret_cast<CountingErrors*>(info->err)->failed, 1);
}

void countMessage(j_common_ptr info, int level) {
    // Level -1 is a warning; libjpeg counts them in num_warnings. Nothing is printed.
    if (level < 0) {
        ++info->err->num_warnings;
    }
}

void quiet(j_common_ptr) {}

// Decodes every row; false on an error.
bool decodeAll(jpeg_decompress_struct& info, CountingErrors& errors,
               const std::vector<uint8_t>& jpeg) {
    if (setjmp(errors.failed)) {
        return false;
    }
    jpeg_mem_src(&info, jpeg.data(), static_cast<unsigned long>(jpeg.size()));
    if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK) {
        return false;
    }
    jpeg_start_decompress(&info);
    // libjpeg's own pool: nothing here may need a destructor that the jump would skip.
    JSAMPARRAY rows = (*info.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&info), JPOOL_IMAGE,
                                                info.output_width * info.output_components, 1);
    while (info.output_scanline < info.output_height) {
        jpeg_read_scanlines(&info, rows, 1);
    }
    jpeg_finish_decompress(&info);
    return true;
}

} // namespace

bool decodesCleanly(const std::vector<uint8_t>& jpeg) {
    if (jpeg.empty()) {
        return false;
    }
    jpeg_decompress_struct info{};
    CountingErrors errors{};
    info.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = failDecode;
    errors.manager.emit_message = countMessage;
    errors.manager.output_message = quiet;
    jpeg_create_decompress(&info);
    const bool decoded = decodeAll(info, errors, jpeg);
    const bool clean = decoded && errors.manager.num_warnings == 0;
    jpeg_destroy_decompress(&info);
    return clean;
}

} // namespace pdf2swf
