#pragma once
// Rich text as the text and subtitle editors keep it: paragraphs with an alignment, made of runs of
// characters that share one character format. The editors' windows hold a QTextDocument; the RTF
// codec and the layout engines work on this run list, and the two convert into each other.

#include <QRgb>
#include <QString>

#include <cstdint>
#include <string>
#include <vector>

class QTextDocument;
class QTextCharFormat;

namespace brixel {

// Paragraph alignment, numbered as the editors store it.
enum class Alignment : std::uint8_t { Left = 0, Centre = 1, Right = 2 };

// Character set of a face: GB2312 is what the editors give every font they set.
inline constexpr int kCharsetGb2312 = 134;

struct CharFormat {
    std::string family = "宋体";
    int charset = kCharsetGb2312;
    int pointSize = 12;
    std::uint8_t style = 0; // FontStyleBits: bold, italic, underline, strike-out
    QRgb colour = 0xFFFF0000;
    bool operator==(const CharFormat&) const = default;
};

struct TextRun {
    QString text; // U+2028 is a line break inside the paragraph
    CharFormat format;
    bool operator==(const TextRun&) const = default;
};

struct RichParagraph {
    Alignment alignment = Alignment::Left;
    std::vector<TextRun> runs;
    bool operator==(const RichParagraph&) const = default;
    int length() const;
};

struct RichText {
    std::vector<RichParagraph> paragraphs;
    bool operator==(const RichText&) const = default;

    // Appends text to the last paragraph (making one when there is none), merging it into the last
    // run when the format is the same.
    void append(const QString& text, const CharFormat& format);
    void newParagraph(Alignment alignment = Alignment::Left);
    // Printable characters, paragraph marks not counted.
    int characterCount() const;
    bool empty() const { return characterCount() == 0; }
};

// The line break inside a paragraph, as QTextDocument holds it.
inline constexpr char16_t kLineBreak = 0x2028;

// One paragraph per line of plain text (CR LF, CR or LF), every character in `format`.
RichText richTextFromPlain(const QString& text, const CharFormat& format);

// The subtitle editor's rewriting of an opened file: the text's own formatting is dropped, line
// breaks inside paragraphs go, runs of empty lines shrink (two marks become one, applied twice), and
// every line becomes one paragraph.
QString rewriteSubtitlePlainText(const QString& text);

// QTextDocument <-> run list. The character set rides along in a user property of the format.
RichText richTextFromDocument(const QTextDocument& document);
void setDocumentRichText(QTextDocument& document, const RichText& text);
// The QTextDocument form of one character format.
QTextCharFormat textCharFormat(const CharFormat& format);

} // namespace brixel
