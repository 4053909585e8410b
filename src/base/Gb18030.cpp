/*
 * Converts between UTF-8 and GB18030 through iconv. Pure ASCII input is returned as it is, because
 * both encodings share those bytes. Other input goes through one thread_local Converter per
 * direction, created on its first use in each thread. convert works in 1 KiB output chunks,
 * replaces each undecodable byte with the given replacement and flushes at the end. gbLength is
 * the byte count of the GB18030 form.
 */
#include "base/Gb18030.h"

#include <cerrno>
#include <iconv.h>
#include <stdexcept>

namespace brixel {
namespace {

class Converter {
public:
    // iconv_open signals failure with (iconv_t)-1; throwing here means every Converter holds a
    // usable descriptor.
    Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {
        if (cd_ == reinterpret_cast<iconv_t>(-1))
            throw std::runtime_error(std::string("iconv cannot convert ") + from + " to " + to);
    }
    ~Converter() { iconv_close(cd_); }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // Converts, replacing each byte that does not start a valid sequence with `replacement`.
    std::string convert(std::string_view in, std::string_view replacement) {
        // Resets the shift state so that nothing from an earlier call carries into this one.
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        std::string out;
        out.reserve(in.size() * 2 + 4);
        char* src = const_cast<char*>(in.data());
        std::size_t srcLeft = in.size();
        char buffer[1024];
        while (srcLeft > 0) {
            char* dst = buffer;
            std::size_t dstLeft = sizeof buffer;
            std::size_t r = iconv(cd_, &src, &srcLeft, &dst, &dstLeft);
            out.append(buffer, static_cast<std::size_t>(dst - buffer));
            if (r == static_cast<std::size_t>(-1)) {
                // E2BIG only means the buffer filled up; what was converted is already appended,
                // so the loop goes round with an empty buffer.
                if (errno == E2BIG)
                    continue;
                // EILSEQ or EINVAL (a sequence cut off at the end): skip one byte.
                out.append(replacement);
                ++src;
                --srcLeft;
                // Resets the state after skipping so conversion restarts cleanly at the next byte.
                iconv(cd_, nullptr, nullptr, nullptr, nullptr);
            }
        }
        char* dst = buffer;
        std::size_t dstLeft = sizeof buffer;
        // A call with no input writes any closing shift sequence still pending.
        iconv(cd_, nullptr, nullptr, &dst, &dstLeft);
        out.append(buffer, static_cast<std::size_t>(dst - buffer));
        return out;
    }

private:
    iconv_t cd_;
};

bool isAscii(std::string_view s) {
    for (unsigned char c : s)
        if (c >= 0x80)
            return false;
    return true;
}

} // namespace

std::string toGb(std::string_view utf8) {
    if (isAscii(utf8))
        return std::string(utf8);
    // thread_local gives each thread its own descriptor, since an iconv descriptor carries
    // conversion state between calls.
    thread_local Converter conv("GB18030", "UTF-8");
    return conv.convert(utf8, "?");
}

std::string fromGb(std::string_view gb) {
    if (isAscii(gb))
        return std::string(gb);
    thread_local Converter conv("UTF-8", "GB18030");
    return conv.convert(gb, "\xEF\xBF\xBD");
}

std::size_t gbLength(std::string_view utf8) {
    // For example "中" takes 3 bytes in UTF-8 but 2 in GB18030, so this returns 2.
    return toGb(utf8).size();
}

} // namespace brixel
