/*
 * Rebuilds the led.jm byte stream without the product's code. It writes an eight-byte sync run,
 * then four optional control frames, each replaced by 0xFF filler of the same length when not
 * chosen, then the 0x97 header, the parameter blocks with a 16-bit checksum, and finally the data
 * image. Every frame goes through frame, bcd and byteOf. The stream's offsets stay fixed only
 * because each filler count equals the length of the frame it replaces.
 */
#include "exportcheck/ReferenceLedJm.h"

#include <algorithm>
#include <array>

namespace brixel::xcheck {

namespace {

using Bytes = std::vector<std::uint8_t>;

// Keeps only the low eight bits, so a larger value wraps instead of saturating: 10000 >> 8 = 39
// gives 0x27.
std::uint8_t byteOf(int v) {
    return static_cast<std::uint8_t>(v & 0xFF);
}

// Packs two decimal digits into one byte, so 29 becomes 0x29. It only works for 0..99, which is
// why the year is sent as year % 100 and year / 100.
std::uint8_t bcd(int v) {
    return static_cast<std::uint8_t>((v / 10) * 16 + v % 10);
}

// FE FE FE FE EA code address address, the command's own bytes, D3.
Bytes frame(int code, int screenNo, const Bytes& own) {
    // The screen number fills both address bytes. A frame is 9 bytes plus its own bytes, for
    // example 9 + 8 = 17 for the clock frame.
    Bytes f = {0xFE, 0xFE, 0xFE, 0xFE, 0xEA, byteOf(code), byteOf(screenNo), byteOf(screenNo)};
    f.insert(f.end(), own.begin(), own.end());
    f.push_back(0xD3);
    return f;
}

void appendFilled(Bytes& out, std::size_t count) {
    out.insert(out.end(), count, 0xFF);
}

} // namespace

int brightnessLevelValue(int position) {
    constexpr std::array<int, 8> levels = {3, 30, 60, 100, 125, 150, 175, 200};
    // Positions outside 0..7 are clamped, so -4 gives 3 and 12 gives 200.
    return levels[static_cast<std::size_t>(std::clamp(position, 0, 7))];
}

Bytes referenceClockFrame(int screenNo, const QDateTime& now, int correctionSeconds) {
    const QTime time = now.time();
    // Works in seconds of the day. For example, 23:30:00 plus 59 minutes is 84600 + 3540 = 88140,
    // which rolls to the next day at 1740 s, i.e. 00:29:00.
    int t = time.hour() * 3600 + time.minute() * 60 + time.second() + correctionSeconds;
    QDate date = now.date();
    if (t >= 86400) {
        date = date.addDays(1);
        t = (t - 86400) % 86400;
    } else if (t < 0) {
        date = date.addDays(-1);
        t = (t + 86400) % 86400;
    }
    // Seconds come first and the century last. The weekday is Qt's 1..7 (Monday 1, Sunday 7) and
    // is the only field not sent in BCD.
    return frame(0x91, screenNo,
                 {bcd(t % 60), bcd(t / 60 % 60), bcd(t / 3600), bcd(date.day()), bcd(date.month()),
                  byteOf(date.dayOfWeek()), bcd(date.year() % 100), bcd(date.year() / 100)});
}

Bytes buildReferenceLedJm(const ReferenceImage& image, const ScreenParams& params, const JmChoice& choice,
                          const ControlValues& v, const QDateTime& now) {
    const int n = params.screenNo;
    Bytes out = {0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA};

    if (choice.params) {
        // Height code 2 gives 32 dots. Width is (hi * 256 + lo + 2) * 16 dots, stored in bytes, so
        // lo 6 gives 128 dots, i.e. 16 bytes.
        const int height = params.heightCode * 8 + 16;
        const int widthBytes = (params.widthCodeHi * 256 + params.widthCodeLo + 2) * 16 / 8;
        // Scan mode 0 gives 0x00 whatever the flow. Modes 1 and 2 add the flow to 0x81 or 0x41, so
        // mode 2 with flow 3 gives 0x44.
        std::uint8_t scan = 0x00;
        if (params.scanMode == 1)
            scan = byteOf(0x81 + params.dataFlow);
        else if (params.scanMode == 2)
            scan = byteOf(0x41 + params.dataFlow);
        // A polarity of 1 is sent as 0x00 and any other value as 0x55. The colour byte is
        // colourMode + 1.
        const Bytes f = frame(
            0x94, n,
            {modelCodeOf(params.modelIndex), byteOf(height >> 8), byteOf(height), byteOf(widthBytes >> 8),
             byteOf(widthBytes), std::uint8_t(params.dataPolarity == 1 ? 0x00 : 0x55),
             std::uint8_t(params.oePolarity == 1 ? 0x00 : 0x55), scan, byteOf(params.colourMode + 1)});
        out.insert(out.end(), f.begin(), f.end());
    } else {
        appendFilled(out, 18);
    }

    // The manual frame is 10 bytes, so 5 filler bytes bring it to the 15 bytes of the timed frame
    // and of the filler.
    if (choice.brightness == JmChoice::Brightness::Manual) {
        const Bytes f = frame(0x98, n, {byteOf(brightnessLevelValue(v.manualLevel))});
        out.insert(out.end(), f.begin(), f.end());
        appendFilled(out, 5);
    } else if (choice.brightness == JmChoice::Brightness::Times) {
        const Bytes f = frame(0x99, n,
                              {byteOf(v.hour1), byteOf(v.minute1), byteOf(brightnessLevelValue(v.level1)),
                               byteOf(v.hour2), byteOf(v.minute2), byteOf(brightnessLevelValue(v.level2))});
        out.insert(out.end(), f.begin(), f.end());
    } else {
        appendFilled(out, 15);
    }

    if (choice.onoff == JmChoice::OnOff::Set) {
        const Bytes f = frame(
            0x95, n, {byteOf(v.onHour), byteOf(v.onMinute), byteOf(v.offHour), byteOf(v.offMinute), 0x55});
        out.insert(out.end(), f.begin(), f.end());
    } else if (choice.onoff == JmChoice::OnOff::Cancel) {
        // Cancel sends hour 25, minute 1 for both times, with 0x00 where a set sends 0x55.
        const Bytes f = frame(0x95, n, {25, 1, 25, 1, 0x00});
        out.insert(out.end(), f.begin(), f.end());
    } else {
        appendFilled(out, 14);
    }

    if (choice.clock) {
        const Bytes f = referenceClockFrame(n, now, choice.correctionSeconds);
        out.insert(out.end(), f.begin(), f.end());
    } else {
        appendFilled(out, 17);
    }

    // Both the header's length and the bytes copied are cut to the model's limit. For example,
    // 70000 on a model whose limit is 65536 is sent as 65536, i.e. 01 00 00.
    const std::uint32_t length = std::min<std::uint32_t>(
        image.dataLength, static_cast<std::uint32_t>(referenceDataLimit(modelCodeOf(params.modelIndex))));
    const Bytes header = frame(0x97, n,
                               {byteOf(image.programCount), byteOf(static_cast<int>(length >> 16)),
                                byteOf(static_cast<int>(length >> 8)), byteOf(static_cast<int>(length))});
    out.insert(out.end(), header.begin(), header.end());
    // The 72 bytes of sync and frames, plus the 13-byte header, plus 427 filler bytes make the
    // 512-byte command header.
    appendFilled(out, 427);

    // The whole sum is kept, but only its low 16 bits are written, high byte first. Two 544-byte
    // blocks of 0xFF sum to 277440 = 0x43BC0, written as 3B C0.
    unsigned sum = 0;
    for (std::uint8_t b : image.blocks)
        sum += b;
    out.insert(out.end(), image.blocks.begin(), image.blocks.end());
    out.push_back(byteOf(static_cast<int>(sum >> 8)));
    out.push_back(byteOf(static_cast<int>(sum)));
    const std::size_t written = image.blocks.size() + 2;
    // Blocks plus checksum are padded to the next multiple of 512: 1088 + 2 = 1090 gets 446 bytes,
    // so the data starts at 2048. An exact multiple gets no padding.
    appendFilled(out, (512 - written % 512) % 512);

    // image.data must hold at least length bytes.
    out.insert(out.end(), image.data.begin(), image.data.begin() + length);
    return out;
}

} // namespace brixel::xcheck
