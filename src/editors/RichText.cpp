/*
 * Converts text between RichText, a list of paragraphs made of runs with a CharFormat, and Qt's
 * QTextDocument, and builds RichText from plain text. append merges text into the last run when
 * the format is equal, so neighbouring runs built through it differ in format.
 * richTextFromDocument and textCharFormat map alignment, font family, point size, style flags,
 * colour and a charset kept in a user property in both directions. Missing values in a document
 * fall back to SongTi, GB2312, 12 points and red.
 */
#include "editors/RichText.h"

#include "render/Fonts.h"

#include <QFont>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFormat>

namespace brixel {

namespace {

// Where a character format keeps the face's character set.
constexpr int kCharsetProperty = QTextFormat::UserProperty + 1;

} // namespace

// Counts UTF-16 code units, so a character outside the BMP counts as two; characterCount counts it
// once.
int RichParagraph::length() const {
    int n = 0;
    for (const TextRun& run : runs)
        n += static_cast<int>(run.text.size());
    return n;
}

void RichText::append(const QString& text, const CharFormat& format) {
    // Makes the first paragraph even for empty text, so append("") on an empty RichText still
    // leaves one paragraph.
    if (paragraphs.empty())
        paragraphs.emplace_back();
    if (text.isEmpty())
        return;
    std::vector<TextRun>& runs = paragraphs.back().runs;
    if (!runs.empty() && runs.back().format == format)
        runs.back().text += text;
    else
        runs.push_back({text, format});
}

void RichText::newParagraph(Alignment alignment) {
    paragraphs.emplace_back();
    paragraphs.back().alignment = alignment;
}

// Skips kLineBreak marks and counts a surrogate pair once by skipping its low half: "a😀" gives 2
// here but 3 from length.
int RichText::characterCount() const {
    int n = 0;
    for (const RichParagraph& p : paragraphs)
        for (const TextRun& run : p.runs)
            for (QChar c : run.text)
                if (c != QChar(kLineBreak) && !c.isLowSurrogate())
                    ++n;
    return n;
}

// CR, LF and CRLF each end a paragraph, and the next one takes the default alignment; "a\r\nb\n"
// gives "a", "b" and an empty last paragraph, and empty text gives one empty paragraph.
RichText richTextFromPlain(const QString& text, const CharFormat& format) {
    RichText rich;
    rich.newParagraph();
    QString line;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'\r' || c == u'\n') {
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
            rich.append(line, format);
            rich.newParagraph();
            line.clear();
        } else {
            line += c;
        }
    }
    rich.append(line, format);
    return rich;
}

QString rewriteSubtitlePlainText(const QString& text) {
    QString s = text;
    // CRLF is folded first so it becomes one mark, not two; five marks in a row end up as two.
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    s.replace(u'\r', u'\n');
    s.remove(QChar(kLineBreak));
    // Two marks become one, twice over: runs of up to four marks shrink to one.
    for (int pass = 0; pass < 2; ++pass)
        s.replace(QStringLiteral("\n\n"), QStringLiteral("\n"));
    return s;
}

RichText richTextFromDocument(const QTextDocument& document) {
    RichText rich;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const Qt::Alignment a = block.blockFormat().alignment();
        // Centre is tested before right; a justified or unset block falls back to Left.
        rich.newParagraph(a & Qt::AlignHCenter ? Alignment::Centre
                          : a & Qt::AlignRight ? Alignment::Right
                                               : Alignment::Left);
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid())
                continue;
            const QTextCharFormat f = fragment.charFormat();
            CharFormat format;
            const QStringList families = f.fontFamilies().toStringList();
            // Each fragment's format is rebuilt, and fragments whose rebuilt formats are equal
            // merge into one run through append.
            format.family = families.isEmpty() ? std::string(kSongTi) : families.front().toStdString();
            format.charset =
                f.hasProperty(kCharsetProperty) ? f.intProperty(kCharsetProperty) : kCharsetGb2312;
            // A size of zero or less means unset and becomes 12; other sizes are rounded to whole
            // points.
            format.pointSize = f.fontPointSize() > 0 ? qRound(f.fontPointSize()) : 12;
            format.style = static_cast<std::uint8_t>(
                (f.fontWeight() >= QFont::Bold ? StyleBold : 0) | (f.fontItalic() ? StyleItalic : 0) |
                (f.fontUnderline() ? StyleUnderline : 0) | (f.fontStrikeOut() ? StyleStrikeOut : 0));
            // A foreground with no brush means no colour was set, and it becomes opaque red.
            format.colour = f.foreground().style() == Qt::NoBrush ? 0xFFFF0000 : f.foreground().color().rgb();
            rich.append(fragment.text(), format);
        }
    }
    // Guarantees at least one paragraph even when the loop adds none.
    if (rich.paragraphs.empty())
        rich.newParagraph();
    return rich;
}

QTextCharFormat textCharFormat(const CharFormat& format) {
    QTextCharFormat f;
    f.setFontFamilies(QStringList{QString::fromStdString(format.family)});
    f.setFontPointSize(format.pointSize);
    f.setFontWeight((format.style & StyleBold) ? QFont::Bold : QFont::Normal);
    f.setFontItalic((format.style & StyleItalic) != 0);
    f.setFontUnderline((format.style & StyleUnderline) != 0);
    f.setFontStrikeOut((format.style & StyleStrikeOut) != 0);
    f.setForeground(QColor::fromRgb(format.colour));
    // The charset travels in the user property, so a document round trip through
    // richTextFromDocument keeps it.
    f.setProperty(kCharsetProperty, format.charset);
    return f;
}

void setDocumentRichText(QTextDocument& document, const RichText& text) {
    document.clear();
    QTextCursor cursor(&document);
    // The edit block makes the whole rebuild one undo step.
    cursor.beginEditBlock();
    bool first = true;
    for (const RichParagraph& p : text.paragraphs) {
        QTextBlockFormat blockFormat;
        blockFormat.setAlignment(p.alignment == Alignment::Centre  ? Qt::AlignHCenter
                                 : p.alignment == Alignment::Right ? Qt::AlignRight
                                                                   : Qt::AlignLeft);
        QTextCharFormat firstFormat =
            p.runs.empty() ? QTextCharFormat() : textCharFormat(p.runs.front().format);
        // The first paragraph reuses the block left by clear, so no empty block comes first; later
        // paragraphs open new blocks carrying their first run's character format.
        if (first)
            cursor.setBlockFormat(blockFormat);
        else
            cursor.insertBlock(blockFormat, firstFormat);
        first = false;
        for (const TextRun& run : p.runs)
            cursor.insertText(run.text, textCharFormat(run.format));
    }
    cursor.endEditBlock();
}

} // namespace brixel
