// Feeds arbitrary bytes to the picture readers behind the Surface (ICO, JPEG through libjpeg-turbo
// with its reduced-scale decoding, BMP, PNG) and converts what they read into LED colours, as the
// picture editor does. The first byte chooses the format and the target size.

#include "editors/PictureItem.h"
#include "render/LedColours.h"
#include "render/Surface.h"

#include <QCoreApplication>

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    // Qt finds its image plugins (ICO) through the application object.
    static QCoreApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1)
        return 0;
    static const char* const kExtensions[] = {".ico", ".jpg", ".bmp", ".png"};
    const std::uint8_t choice = data[0];
    const std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    const QSize target(8 + (choice >> 2 & 7) * 16, 8 + (choice >> 5) * 8);
    const brixel::LoadedPicture picture =
        brixel::decodePicture(bytes, kExtensions[choice & 3], target, brixel::UnlitColour);
    if (!picture.image.isNull()) {
        const QImage page = brixel::convertPicture(picture.image.scaled(target), (choice & 4) != 0);
        if (page.size() != target)
            __builtin_trap();
    }
    return 0;
}
