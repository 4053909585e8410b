/*
 * Converts a GIF or AVI file into a BMP frame strip. The options go into a shared FramesOptions.
 * runFrames picks the reader by extension: ".avi" in any case uses the AVI reader, and any other
 * file is read into memory and parsed as a GIF. Damage is reported while the frames read before it
 * are kept. The strip is then saved with saveBmp and the frame count is printed.
 */
#include "cli/FramesCommand.h"

#include "base/AtomicFile.h"
#include "base/Bmp.h"
#include "render/Avi.h"
#include "render/Gif.h"

#include <algorithm>
#include <filesystem>
#include <memory>

namespace brixel {
namespace fs = std::filesystem;

namespace {

struct FramesOptions {
    std::string file;
    int width = 0;
    int height = 0;
    int colours = 2;
    std::string out;
};

// Lowercases the extension so "CLIP.AVI" matches ".avi". A name without an extension gives "" and
// goes to the GIF reader.
std::string lowerExtension(const fs::path& file) {
    std::string ext = file.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ext;
}

int runFrames(const FramesOptions& o, CliEnv& env) {
    FrameTarget target;
    target.width = o.width;
    target.height = o.height;
    // IsMember allows only 1 or 2, so 1 is the only way to get single colour.
    target.twoColour = o.colours == 2;
    const fs::path file = o.file;
    const std::string name = file.filename().string();
    const std::string ext = lowerExtension(file);

    QImage strip;
    int frames = 0;
    if (ext == ".avi") {
        const VideoFrames video = readAviFrames(file, target);
        if (!video.ok) {
            env.err << "无法读取视频文件：" << name << '\n';
            return 1;
        }
        if (video.cutShort)
            env.err << "视频文件已损坏，保留前" << video.frames << "帧：" << name << '\n';
        strip = video.strip;
        frames = video.frames;
    } else {
        std::string bytes;
        if (!readFile(file, bytes)) {
            env.err << "无法读取文件：" << name << '\n';
            return 1;
        }
        const GifFrames gif = readGifFrames(
            std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()),
            target);
        // A damaged GIF that still yielded frames only warns and goes on to write them. TooLarge
        // prints a shared message without the file name.
        switch (gif.status) {
        case GifStatus::NotGif:
            env.err << "不是GIF文件：" << name << '\n';
            return 1;
        case GifStatus::TooLarge:
            env.err << kGifTooLargeMessage << '\n';
            return 1;
        case GifStatus::Damaged:
            if (gif.frames == 0) {
                env.err << "GIF文件已损坏：" << name << '\n';
                return 1;
            }
            env.err << "GIF文件已损坏，保留前" << gif.frames << "帧：" << name << '\n';
            break;
        case GifStatus::Complete:
            break;
        }
        strip = gif.strip;
        frames = gif.frames;
    }
    // Also catches a reader that reported success but produced no strip.
    if (frames == 0 || strip.isNull()) {
        env.err << "文件中没有可用的帧：" << name << '\n';
        return 1;
    }
    const WriteResult w = saveBmp(strip, o.out);
    if (!w.ok) {
        env.err << "保存失败：" << w.path << " (" << w.error << ")\n";
        return 1;
    }
    // Only the count goes to out, so a script can read it; all messages go to err.
    env.out << frames << '\n';
    return 0;
}

} // namespace

void addFramesCommand(CLI::App& app, CliEnv& env) {
    auto o = std::make_shared<FramesOptions>();
    CLI::App* frames = app.add_subcommand(
        "frames", "convert a GIF or AVI file into the animation area's frame strip (a BMP of W x N by H)");
    frames->add_option("FILE", o->file, "GIF (also \".gix\") or AVI file")
        ->required()
        ->check(CLI::ExistingFile);
    frames->add_option("--width", o->width, "frame width in LEDs")->required()->check(CLI::Range(1, 4096));
    frames->add_option("--height", o->height, "frame height in LEDs")->required()->check(CLI::Range(1, 4096));
    frames->add_option("--colours", o->colours, "1 for a single-colour screen, 2 for two colours (default)")
        ->check(CLI::IsMember({1, 2}));
    frames->add_option("--out", o->out, "the strip to write (BMP)")->required();
    frames->callback([&env, o] { env.exitCode = runFrames(*o, env); });
}

} // namespace brixel
