/*
 * Turns a RichText into RTF in two passes. The first pass collects every distinct font, keyed by
 * family and character set, and every colour into tables; the second writes each paragraph and run
 * using indexes into those tables. The header, carrying both tables, is placed in front of the
 * body once the tables are complete. appendEscaped turns the text of runs and of font names into
 * RTF escapes.
 */
#include "editors/Rtf.h"

#include "base/Gb18030.h"
#include "render/Fonts.h"

#include <QColor>

#include <algorithm>
#include <cstdio>
#include <utility>
#include <vector>

namespace brixel {

namespace {

// The buffer holds the \', two hex digits and the terminating NUL.
void appendHexByte(std::string& out, unsigned char byte) {
    char buffer[5];
    std::snprintf(buffer, sizeof buffer, "\\'%02x", byte);
    out += buffer;
}

// Text as RTF: ASCII as it is, GBK characters as their two bytes when the face's character set is
// GB2312, anything else as \u with '?' for readers that do not know it.
void appendEscaped(std::string& out, const QString& text, bool gbk) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        const char16_t u = c.unicode();
        if (u == '\\' || u == '{' || u == '}') {
            out += '\\';
            out += static_cast<char>(u);
        } else if (u == '\t') {
            out += "\\tab ";
        } else if (u == kLineBreak) {
            out += "\\line ";
        } else if (u < 0x20) {
            // Other control characters, CR and LF included, are dropped; paragraphs come from the
            // structure, not from the text.
            continue;
        } else if (u < 0x80) {
            out += static_cast<char>(u);
        } else {
            const bool pair = c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
            const QString one = pair ? text.mid(i, 2) : QString(c);
            const std::string gb = c.isSurrogate() || !gbk ? std::string() : toGb(one.toStdString());
            if (gb.size() == 2 && static_cast<unsigned char>(gb[0]) >= 0x81) {
                appendHexByte(out, static_cast<unsigned char>(gb[0]));
                appendHexByte(out, static_cast<unsigned char>(gb[1]));
            } else {
                for (QChar unit : one)
                    out += "\\u" + std::to_string(static_cast<std::int16_t>(unit.unicode())) + "?";
            }
            if (pair)
                ++i;
        }
    }
}

} // namespace

std::string writeRtf(const RichText& text) {
    std::vector<std::pair<std::string, int>> fonts;
    std::vector<QRgb> colours;
    // Returns the index of a family and charset pair, adding the pair when it is new; the default
    // format goes in first so that it is \f0, the font that \deff0 names.
    auto fontIndex = [&](const CharFormat& f) {
        const auto key = std::make_pair(f.family, f.charset);
        auto it = std::find(fonts.begin(), fonts.end(), key);
        if (it == fonts.end())
            it = fonts.insert(fonts.end(), key);
        return static_cast<int>(it - fonts.begin());
    };
    // Colours are compared with alpha forced to opaque, so colours that differ only in alpha share
    // one entry.
    auto colourIndex = [&](QRgb colour) {
        colour |= 0xFF000000;
        auto it = std::find(colours.begin(), colours.end(), colour);
        if (it == colours.end())
            it = colours.insert(colours.end(), colour);
        return static_cast<int>(it - colours.begin()) + 1; // entry 0 is "auto"
    };
    const CharFormat defaults;
    fontIndex(defaults);
    // This first pass fills both tables, so the lookups made while writing the body only find
    // existing entries.
    for (const RichParagraph& p : text.paragraphs)
        for (const TextRun& run : p.runs) {
            fontIndex(run.format);
            colourIndex(run.format.colour);
        }

    std::string body;
    // Every paragraph ends with \par, as word processors write it.
    for (const RichParagraph& p : text.paragraphs) {
        body += "\\pard";
        body += p.alignment == Alignment::Centre ? "\\qc" : p.alignment == Alignment::Right ? "\\qr" : "\\ql";
        for (const TextRun& run : p.runs) {
            const CharFormat& f = run.format;
            body += "\\f" + std::to_string(fontIndex(f)) + "\\fs" + std::to_string(f.pointSize * 2) + "\\cf" +
                    std::to_string(colourIndex(f.colour));
            body += (f.style & StyleBold) ? "\\b" : "\\b0";
            body += (f.style & StyleItalic) ? "\\i" : "\\i0";
            body += (f.style & StyleUnderline) ? "\\ul" : "\\ulnone";
            body += (f.style & StyleStrikeOut) ? "\\strike" : "\\strike0";
            body += ' ';
            appendEscaped(body, run.text, f.charset == kCharsetGb2312);
        }
        body += "\\par\r\n";
    }

    std::string out = "{\\rtf1\\ansi\\ansicpg936\\deff0\\deflang2052{\\fonttbl";
    for (std::size_t i = 0; i < fonts.size(); ++i) {
        out += "{\\f" + std::to_string(i) + "\\fnil\\fcharset" + std::to_string(fonts[i].second) + ' ';
        // Names go in the document's code page, whatever the face's character set.
        appendEscaped(out, QString::fromStdString(fonts[i].first), true);
        out += ";}";
    }
    out += "}\r\n{\\colortbl ;";
    for (QRgb c : colours)
        out += "\\red" + std::to_string(qRed(c)) + "\\green" + std::to_string(qGreen(c)) + "\\blue" +
               std::to_string(qBlue(c)) + ';';
    out += "}\r\n\\viewkind4\\uc1";
    out += body;
    out += "}\r\n";
    return out;
}

} // namespace brixel
