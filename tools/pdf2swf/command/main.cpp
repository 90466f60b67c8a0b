#include "converter.h"
#include "error.h"
#include "log.h"
#include "options.h"

#include <csignal>
#include <cstdio>
#include <exception>
#include <iostream>
#include <malloc.h>
#include <new>
#include <string>
#include <vector>

namespace {

// As listed in OptionsParser::usage(), with the statuses of pdf2swf::Fault.
constexpr int kUsageFailure = 1;
constexpr int kConversionFailure = static_cast<int>(pdf2swf::Fault::Conversion);

} // namespace

int main(int argc, char** argv) {
    using namespace pdf2swf;
    // A reader that goes away (`pdf2swf ... | head`) must not kill the run half-way: writes
    // to a closed pipe fail instead, and Log drops them.
    std::signal(SIGPIPE, SIG_IGN);
    Options options;
    try {
        options = OptionsParser::parse(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const UsageError& error) {
        std::cerr << "pdf2swf: " << error.what() << "\n\n" << OptionsParser::usage();
        return kUsageFailure;
    }
    if (options.help) {
        std::cout << OptionsParser::usage();
        return 0;
    }

    // Every page allocates and frees the same few large buffers: keep them on the heap for
    // reuse instead of mapping fresh memory each time (a fifth of the run time), and in one
    // arena, as the page bitmaps are freed by another thread than the one that made them
    // (with an arena per thread, peak memory crept up with the page count).
    mallopt(M_MMAP_THRESHOLD, 256 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 512 * 1024 * 1024);
    mallopt(M_ARENA_MAX, 1);

    const Log log(options.verbosity);
    try {
        const Converter converter(options, log);
        if (options.infoOnly) {
            converter.printPageInfo(std::cout);
        } else {
            converter.convert();
        }
    } catch (const UsageError& error) {
        std::cerr << "pdf2swf: " << error.what() << "\n\n" << OptionsParser::usage();
        return kUsageFailure;
    } catch (const Error& error) {
        std::cerr << "pdf2swf: " << error.what() << '\n';
        return static_cast<int>(error.fault());
    } catch (const std::bad_alloc&) {
        std::cerr << "pdf2swf: out of memory\n";
        return kConversionFailure;
    } catch (const std::exception& error) {
        std::cerr << "pdf2swf: " << error.what() << '\n';
        return kConversionFailure;
    }
    return 0;
}
