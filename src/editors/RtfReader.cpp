/*
 * Parses RTF bytes into a RichText in a single forward pass. run walks the input and keeps a stack
 * of GroupState copies, so each '{' inherits the format and each '}' restores it. It hands control
 * words, symbols and text bytes to controlWord, controlSymbol and textByte. Text bytes wait in
 * pending_ until the format, the decoding or the destination changes; they are then decoded as GBK
 * or as code page 1252 and merged into the last run. Font and colour tables are stored as they are
 * read and looked up by later \f and \cf words, so they must come before the text that uses them.
 */
#include "editors/Rtf.h"

#include "base/Gb18030.h"
#include "render/Fonts.h"

#include <QStringDecoder>

#include <algorithm>
#include <array>
#include <map>
#include <optional>
#include <string_view>
#include <vector>

namespace brixel {

namespace {

// Groups nested deeper than this are taken for a damaged file rather than followed.
constexpr std::size_t kMaxDepth = 1000;
// Sizes beyond what any sign can show are cut, so a stray \fs cannot ask for giant glyphs.
constexpr int kMaxPointSize = 720;

// Code page 1252 for bytes 0x80..0x9F; the rest of the byte range is Latin-1.
constexpr std::array<char16_t, 32> kCp1252High = {
    0x20AC, 0x81,   0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x8D,   0x017D, 0x8F,   0x90,   0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x9D,   0x017E, 0x0178};

// Destinations whose content is not text of the document.
constexpr std::string_view kSkippedDestinations[] = {"stylesheet",
                                                     "info",
                                                     "pict",
                                                     "header",
                                                     "headerl",
                                                     "headerr",
                                                     "headerf",
                                                     "footer",
                                                     "footerl",
                                                     "footerr",
                                                     "footerf",
                                                     "footnote",
                                                     "listtable",
                                                     "listoverridetable",
                                                     "rsidtbl",
                                                     "revtbl",
                                                     "object",
                                                     "shp",
                                                     "shppict",
                                                     "nonshppict",
                                                     "pgdsctbl",
                                                     "filetbl",
                                                     "xmlnstbl",
                                                     "themedata",
                                                     "colorschememapping",
                                                     "datastore",
                                                     "latentstyles",
                                                     "fldinst",
                                                     "pntext",
                                                     "listtext",
                                                     "generator",
                                                     "private",
                                                     "annotation",
                                                     "atnid",
                                                     "mmathPr",
                                                     "userprops"};

// Text is the only destination whose bytes reach the document; Skip covers both the listed
// destinations and groups opened with \*.
enum class Destination { Text, FontTable, ColourTable, Skip };

// A font table entry; when \fcharset is absent, charset stays -1, and applyFont and
// effectiveFormat then use the GB2312 set.
struct FontEntry {
    std::string name;
    int charset = -1; // -1: not given
};

// The state a group inherits from its parent: run pushes a copy on '{' and pops it on '}', so
// changes made inside a group end with it.
struct GroupState {
    Destination destination = Destination::Text;
    CharFormat format;
    bool autoColour = true;
    Alignment alignment = Alignment::Left;
    int unicodeSkip = 1; // \uc
    int fontNumber = -1; // the font being defined in the font table, or the font in use
    // Associated properties of double-byte text (\dbch with \af, \afs, \ab, \ai), as LibreOffice
    // writes the format of Chinese characters.
    bool doubleByte = false;
    int assocFont = -1;
    // Associated size in points, 0 when unset; assocBold and assocItalic use -1 for unset, 0 for
    // off and 1 for on.
    int assocSize = 0;
    int assocBold = -1;
    int assocItalic = -1;
};

class Reader {
public:
    Reader(std::string_view in, const CharFormat& defaults) : in_(in), defaults_(defaults) {}

    std::optional<RichText> run();

private:
    // Chooses how the group's text bytes decode: the current font's character set decides when it
    // is one of those listed below, and otherwise the \ansicpg code page does. Example: with
    // \ansicpg936 and a font entry without \fcharset, charset stays -1 and the bytes are read as
    // GBK.
    bool gbBytes(const GroupState& g) const {
        int charset = -1;
        if (auto it = fonts_.find(g.fontNumber); it != fonts_.end())
            charset = it->second.charset;
        if (charset == kCharsetGb2312 || charset == 136 /* Big5 faces still hold GBK text here */)
            return true;
        // These sets force single-byte decoding even in a document whose code page would pick GBK.
        if (charset == 0 || charset == 2 || charset == 255 || charset == 77)
            return false;
        return codePage_ == 936 || codePage_ == 54936;
    }
    void flushText();
    void textByte(char byte);
    void controlWord(std::string_view word, std::optional<int> parameter);
    void controlSymbol(char symbol);
    void endParagraph();
    void finishFontEntry();
    void applyFont(GroupState& g, int number);
    void appendText(const QString& text);
    CharFormat effectiveFormat() const;

    std::string_view in_;
    std::size_t pos_ = 0;
    CharFormat defaults_;
    std::vector<GroupState> stack_;
    std::map<int, FontEntry> fonts_;
    std::string fontName_; // bytes of the font name being read
    // Indexed by \cf; an empty optional is an entry with no colour components, which is read as
    // the default colour.
    std::vector<std::optional<QRgb>> colours_;
    int red_ = 0, green_ = 0, blue_ = 0;
    bool colourGiven_ = false;
    int codePage_ = 1252;
    int defaultFont_ = -1;
    std::string pending_; // text bytes not yet decoded
    bool pendingGb_ = false;
    int skipFallback_ = 0;
    RichText text_;
};

// Maps each byte to one UTF-16 unit: 0x80..0x9F go through kCp1252High, and every other byte goes
// to the code point of the same value.
QString decodeLatin(std::string_view bytes) {
    QString s;
    s.reserve(static_cast<qsizetype>(bytes.size()));
    for (char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        s += b >= 0x80 && b < 0xA0 ? QChar(kCp1252High[b - 0x80]) : QChar(b);
    }
    return s;
}

QString decodeBytes(std::string_view bytes, bool gb) {
    return gb ? QString::fromStdString(fromGb(bytes)) : decodeLatin(bytes);
}

// The format that appended text takes: the group's format, with the \af, \afs, \ab and \ai values
// laid over it while \dbch is in force. An \af naming an unknown or unnamed font leaves the family
// as it is.
CharFormat Reader::effectiveFormat() const {
    const GroupState& g = stack_.back();
    CharFormat f = g.format;
    if (!g.doubleByte)
        return f;
    if (auto it = fonts_.find(g.assocFont); it != fonts_.end() && !it->second.name.empty()) {
        f.family = it->second.name;
        f.charset = it->second.charset < 0 ? kCharsetGb2312 : it->second.charset;
    }
    if (g.assocSize > 0)
        f.pointSize = g.assocSize;
    if (g.assocBold >= 0)
        f.style = g.assocBold ? (f.style | StyleBold) : (f.style & ~StyleBold);
    if (g.assocItalic >= 0)
        f.style = g.assocItalic ? (f.style | StyleItalic) : (f.style & ~StyleItalic);
    return f;
}

// Empty text is dropped so that no empty paragraph or run is created; RichText::append merges text
// into the last run when the effective format equals that run's format.
void Reader::appendText(const QString& text) {
    if (text.isEmpty())
        return;
    if (text_.paragraphs.empty())
        text_.newParagraph();
    text_.append(text, effectiveFormat());
}

// Decodes all buffered bytes together, because one GBK character arrives as two \' escapes and
// would be lost if each byte were decoded alone.
void Reader::flushText() {
    if (pending_.empty())
        return;
    const QString text = decodeBytes(pending_, pendingGb_);
    pending_.clear();
    appendText(text);
}

void Reader::textByte(char byte) {
    GroupState& g = stack_.back();
    // In the font table every byte except ';' is part of a name, and ';' ends the entry.
    if (g.destination == Destination::FontTable) {
        if (byte == ';')
            finishFontEntry();
        else
            fontName_ += byte;
        return;
    }
    if (g.destination == Destination::ColourTable) {
        // Each ';' closes one colour entry; the first entry, usually empty, becomes index 0 with
        // no colour. Example: ';\red255\green0\blue0;' gives the entries [none, 0xFFFF0000].
        if (byte == ';') {
            colours_.push_back(colourGiven_ ? std::optional<QRgb>(qRgb(red_, green_, blue_)) : std::nullopt);
            red_ = green_ = blue_ = 0;
            colourGiven_ = false;
        }
        return;
    }
    if (g.destination != Destination::Text)
        return;
    if (skipFallback_ > 0) {
        --skipFallback_;
        return;
    }
    const bool gb = gbBytes(g);
    // A switch between GBK and single-byte decoding flushes the bytes gathered so far, so each
    // batch goes through one decoder.
    if (!pending_.empty() && gb != pendingGb_)
        flushText();
    pendingGb_ = gb;
    pending_ += byte;
}

// Runs when a ';' or the closing '}' ends a font entry; a name read with no \f before it is thrown
// away.
void Reader::finishFontEntry() {
    GroupState& g = stack_.back();
    if (g.fontNumber >= 0) {
        FontEntry& entry = fonts_[g.fontNumber];
        // Names are in the font's own character set or, for the others, in the document's code page.
        const bool gb =
            entry.charset == kCharsetGb2312 || entry.charset == 136 || codePage_ == 936 || codePage_ == 54936;
        entry.name = decodeBytes(fontName_, gb).trimmed().toStdString();
    }
    fontName_.clear();
}

// Switches the group to font `number`. An unknown number, or an entry with no name, changes only
// fontNumber, so the family and charset in use stay.
void Reader::applyFont(GroupState& g, int number) {
    g.fontNumber = number;
    if (auto it = fonts_.find(number); it != fonts_.end() && !it->second.name.empty()) {
        g.format.family = it->second.name;
        g.format.charset = it->second.charset < 0 ? kCharsetGb2312 : it->second.charset;
    }
}

// Gives the current paragraph the alignment of the group in force at its \par, then opens the next
// paragraph; run later removes that last paragraph if it stays empty.
void Reader::endParagraph() {
    flushText();
    if (text_.paragraphs.empty())
        text_.newParagraph();
    text_.paragraphs.back().alignment = stack_.back().alignment;
    text_.newParagraph();
}

void Reader::controlSymbol(char symbol) {
    switch (symbol) {
    case '\\':
    case '{':
    case '}':
        textByte(symbol);
        break;
    case '~':
        textByte(' ');
        break;
    case '_':
        textByte('-');
        break;
    case '*':
        // An optional destination: nothing in it is for us.
        flushText();
        stack_.back().destination = Destination::Skip;
        break;
    // A backslash before a line end is read as a paragraph mark.
    case '\n':
    case '\r':
        if (stack_.back().destination == Destination::Text)
            endParagraph();
        break;
    default:
        break; // \- optional hyphen, \: index entry, and the like
    }
}

// Handles one control word; `value` is the parameter, or 1 when there is none, so \b means on and
// \b0 means off.
void Reader::controlWord(std::string_view word, std::optional<int> parameter) {
    GroupState& g = stack_.back();
    const int value = parameter.value_or(1);
    if (word == "bin") {
        // Binary data: its bytes are not RTF and may hold anything, braces included.
        const std::size_t n = static_cast<std::size_t>(std::max(0, parameter.value_or(0)));
        // Jumps over the binary bytes, but never past the end of the input. This runs before the
        // Skip test, so binary data inside skipped groups is jumped over too.
        pos_ += std::min(n, in_.size() - pos_);
        return;
    }
    // Inside a skipped destination nothing but \bin is acted on, while run still follows the group
    // nesting.
    if (g.destination == Destination::Skip)
        return;
    if (g.destination == Destination::FontTable) {
        if (word == "f") {
            g.fontNumber = value;
            // Creating the entry with operator[] makes the font known even if the table gives no
            // name or charset for it.
            fonts_[value];
        } else if (word == "fcharset" && g.fontNumber >= 0) {
            fonts_[g.fontNumber].charset = value;
        }
        return;
    }
    if (g.destination == Destination::ColourTable) {
        // Components outside 0..255 are clamped; a red, green or blue word marks the entry as a
        // real colour.
        const int c = std::clamp(value, 0, 255);
        if (word == "red")
            red_ = c, colourGiven_ = true;
        else if (word == "green")
            green_ = c, colourGiven_ = true;
        else if (word == "blue")
            blue_ = c, colourGiven_ = true;
        return;
    }

    // In the document's text.
    if (word == "u") {
        flushText();
        const auto unit = static_cast<char16_t>(static_cast<std::uint16_t>(value));
        appendText(QString(QChar(unit)));
        // The next unicodeSkip text bytes are the fallback, and textByte drops them.
        skipFallback_ = g.unicodeSkip;
        return;
    }
    // Any other control word ends a pending fallback skip.
    skipFallback_ = 0;
    if (word == "fonttbl") {
        flushText();
        g.destination = Destination::FontTable;
        // The group's font number now names the entry being defined, and it starts with none.
        g.fontNumber = -1;
        return;
    }
    if (word == "colortbl") {
        flushText();
        g.destination = Destination::ColourTable;
        // A new colour table replaces any earlier one.
        colours_.clear();
        return;
    }
    if (std::find(std::begin(kSkippedDestinations), std::end(kSkippedDestinations), word) !=
        std::end(kSkippedDestinations)) {
        flushText();
        g.destination = Destination::Skip;
        return;
    }
    if (word == "ansicpg") {
        codePage_ = value;
        return;
    }
    if (word == "deff") {
        defaultFont_ = value;
        return;
    }
    if (word == "uc") {
        g.unicodeSkip = std::clamp(value, 0, 16);
        return;
    }
    // Page, row and section breaks also end the paragraph, because the run list has no other kind
    // of break.
    if (word == "par" || word == "page" || word == "row" || word == "sect") {
        endParagraph();
        return;
    }

    // Everything below changes the format of the text that follows.
    flushText();
    // \plain goes back to the caller's defaults and clears the associated properties; when \deff
    // has already been read, it also takes the default font.
    if (word == "plain") {
        const Destination d = g.destination;
        g.format = defaults_;
        g.autoColour = true;
        g.doubleByte = false;
        g.assocFont = -1;
        g.assocSize = 0;
        g.assocBold = g.assocItalic = -1;
        if (defaultFont_ >= 0)
            applyFont(g, defaultFont_);
        g.destination = d;
    } else if (word == "dbch") {
        g.doubleByte = true;
    } else if (word == "loch" || word == "hich") {
        g.doubleByte = false;
    } else if (word == "af") {
        g.assocFont = value;
    } else if (word == "afs") {
        // Associated sizes are in half-points too and are rounded up as for \fs.
        g.assocSize = std::clamp((value + 1) / 2, 1, kMaxPointSize);
    } else if (word == "ab") {
        g.assocBold = value ? 1 : 0;
    } else if (word == "ai") {
        g.assocItalic = value ? 1 : 0;
    } else if (word == "f") {
        applyFont(g, value);
    } else if (word == "fs") {
        // RTF sizes are in half-points: \fs24 gives (24 + 1) / 2 = 12 points and \fs25 gives 13;
        // results are clamped to 1..720.
        g.format.pointSize = std::clamp((value + 1) / 2, 1, kMaxPointSize);
    } else if (word == "b") {
        g.format.style = value ? (g.format.style | StyleBold) : (g.format.style & ~StyleBold);
    } else if (word == "i") {
        g.format.style = value ? (g.format.style | StyleItalic) : (g.format.style & ~StyleItalic);
    } else if (word == "strike") {
        g.format.style = value ? (g.format.style | StyleStrikeOut) : (g.format.style & ~StyleStrikeOut);
    } else if (word == "ulnone") {
        g.format.style &= ~StyleUnderline;
    } else if (word.starts_with("ul") && word != "ulc") {
        g.format.style = value ? (g.format.style | StyleUnderline) : (g.format.style & ~StyleUnderline);
    } else if (word == "cf") {
        // A negative index is read as 0. An index outside the table, or one naming an entry with
        // no colour, falls back to the defaults' colour and marks the colour as auto.
        const auto index = static_cast<std::size_t>(std::max(0, value));
        if (index < colours_.size() && colours_[index]) {
            // Alpha is forced to opaque.
            g.format.colour = 0xFF000000 | *colours_[index];
            g.autoColour = false;
        } else {
            g.format.colour = defaults_.colour;
            g.autoColour = true;
        }
    } else if (word == "pard") {
        // \pard resets only the alignment here. ql, qj and qd all map to Left, because Alignment
        // has only Left, Centre and Right.
        g.alignment = Alignment::Left;
    } else if (word == "ql" || word == "qj" || word == "qd") {
        g.alignment = Alignment::Left;
    } else if (word == "qc") {
        g.alignment = Alignment::Centre;
    } else if (word == "qr") {
        g.alignment = Alignment::Right;
    } else if (word == "line") {
        // Line breaks stay inside the paragraph as kLineBreak.
        appendText(QString(QChar(kLineBreak)));
    } else if (word == "tab" || word == "cell") {
        // Tabs and the ends of table cells each become a single space.
        appendText(QStringLiteral(" "));
    } else if (word == "emdash") {
        appendText(QString(QChar(0x2014)));
    } else if (word == "endash") {
        appendText(QString(QChar(0x2013)));
    } else if (word == "bullet") {
        appendText(QString(QChar(0x2022)));
    } else if (word == "lquote") {
        appendText(QString(QChar(0x2018)));
    } else if (word == "rquote") {
        appendText(QString(QChar(0x2019)));
    } else if (word == "ldblquote") {
        appendText(QString(QChar(0x201C)));
    } else if (word == "rdblquote") {
        appendText(QString(QChar(0x201D)));
    }
}

// Byte classes for the tokenizer. They test ASCII ranges only, so bytes of other encodings never
// count as letters or digits.
bool isHex(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
// Expects a hex digit; OR-ing with 0x20 folds 'A'..'F' to lower case.
int hexValue(char c) {
    return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10;
}
bool isLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Consumes the input byte by byte and returns as soon as the outermost group closes. The root
// GroupState beneath that group holds the defaults and is never popped on success.
std::optional<RichText> Reader::run() {
    // The document is one group; anything after it is ignored.
    GroupState root;
    root.format = defaults_;
    stack_.push_back(root);
    bool started = false;
    while (pos_ < in_.size()) {
        const char c = in_[pos_++];
        if (c == '{') {
            flushText();
            skipFallback_ = 0;
            // A file nested deeper than kMaxDepth is refused, and readRtf then opens it as plain
            // text.
            if (stack_.size() >= kMaxDepth)
                return std::nullopt;
            // The new group starts as a copy of its parent, so it inherits format, destination and
            // alignment.
            GroupState inner = stack_.back();
            stack_.push_back(inner);
            started = true;
        } else if (c == '}') {
            flushText();
            skipFallback_ = 0;
            // A last font entry with no closing ';' is still recorded.
            if (stack_.back().destination == Destination::FontTable && !fontName_.empty())
                finishFontEntry();
            stack_.pop_back();
            // More '}' than '{' means the bytes are not RTF.
            if (stack_.empty())
                return std::nullopt;
            if (stack_.size() == 1 && started) {
                // The document's group has closed. The \par of its last paragraph starts no
                // paragraph of its own.
                if (text_.paragraphs.size() > 1 && text_.paragraphs.back().runs.empty())
                    text_.paragraphs.pop_back();
                if (text_.paragraphs.empty())
                    text_.newParagraph();
                return std::move(text_);
            }
        } else if (c == '\\') {
            // A backslash as the last byte is malformed.
            if (pos_ >= in_.size())
                return std::nullopt;
            const char d = in_[pos_];
            if (isLetter(d)) {
                const std::size_t start = pos_;
                // A control word is made of letters only, and at most 32 of them.
                while (pos_ < in_.size() && isLetter(in_[pos_]) && pos_ - start < 32)
                    ++pos_;
                const std::string_view word = in_.substr(start, pos_ - start);
                std::optional<int> parameter;
                bool negative = false;
                // A '-' counts as the sign only when a digit follows it.
                if (pos_ < in_.size() && in_[pos_] == '-' && pos_ + 1 < in_.size() &&
                    isDigit(in_[pos_ + 1])) {
                    negative = true;
                    ++pos_;
                }
                if (pos_ < in_.size() && isDigit(in_[pos_])) {
                    long long v = 0;
                    std::size_t digits = 0;
                    while (pos_ < in_.size() && isDigit(in_[pos_])) {
                        // Only the first 10 digits are used, but all of them are consumed, and the
                        // value is capped at 0x7FFFFFFF so that long parameters cannot overflow
                        // int.
                        if (digits++ < 10)
                            v = v * 10 + (in_[pos_] - '0');
                        ++pos_;
                    }
                    v = std::min<long long>(v, 0x7FFFFFFF);
                    parameter = static_cast<int>(negative ? -v : v);
                }
                // One space after a control word is its delimiter, not text.
                if (pos_ < in_.size() && in_[pos_] == ' ')
                    ++pos_;
                controlWord(word, parameter);
            } else if (d == '\'') {
                ++pos_;
                // \' needs two hex digits; otherwise the escape is dropped and parsing goes on
                // after the quote.
                if (pos_ + 2 <= in_.size() && isHex(in_[pos_]) && isHex(in_[pos_ + 1])) {
                    textByte(static_cast<char>(hexValue(in_[pos_]) * 16 + hexValue(in_[pos_ + 1])));
                    pos_ += 2;
                }
            } else {
                ++pos_;
                controlSymbol(d);
            }
        } else if (c == '\r' || c == '\n') {
            // Line ends in the file are not text.
        } else if (c == '\t') {
            // A literal tab becomes a space, as \tab does.
            textByte(' ');
        } else if (stack_.size() > 1) {
            // Only bytes inside a group are document text; stray bytes at the root level are
            // ignored.
            textByte(c);
        }
    }
    return std::nullopt; // the document's group never closed
}

// Accepts an optional UTF-8 byte order mark and leading whitespace before the {\rtf that must open
// the file.
bool startsAsRtf(std::string_view bytes) {
    std::size_t i = 0;
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF")
        i = 3;
    while (i < bytes.size() && (bytes[i] == ' ' || bytes[i] == '\r' || bytes[i] == '\n' || bytes[i] == '\t'))
        ++i;
    return bytes.substr(i, 5) == "{\\rtf";
}

} // namespace

// Strips a UTF-8 byte order mark first. The whole input then goes through one UTF-8 decoder, and a
// single invalid sequence anywhere makes fromGb decode all of it instead.
QString decodePlainText(std::string_view bytes) {
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF")
        bytes.remove_prefix(3);
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
    if (!utf8.hasError())
        return text;
    return QString::fromStdString(fromGb(bytes));
}

RichText readPlainText(std::string_view bytes, const CharFormat& format) {
    return richTextFromPlain(decodePlainText(bytes), format);
}

// Anything that does not open with {\rtf, or that run rejects, is read again from the start as
// plain text in the `defaults` format, so no input fails to open.
RtfReadResult readRtf(std::string_view bytes, const CharFormat& defaults) {
    RtfReadResult result;
    if (startsAsRtf(bytes)) {
        Reader reader(bytes, defaults);
        if (std::optional<RichText> text = reader.run()) {
            result.text = std::move(*text);
            result.wasRtf = true;
            return result;
        }
    }
    result.text = readPlainText(bytes, defaults);
    return result;
}

} // namespace brixel
