/*
 * Reads and writes a text or subtitle item's rich text, page strip and line spacing, and rebuilds
 * its strip. A strip is laid out from rich text, by layoutTextPages with the line spacing for
 * texts or by layoutSubtitlePages for subtitles. saveItemStrip then writes it, and deletes the
 * file for an empty strip. storeTextItem serves an editor's close, and relayoutTextItems serves an
 * area resize.
 */
#include "editors/TextItemFiles.h"

#include "base/Bmp.h"
#include "base/IniFile.h"
#include "editors/Rtf.h"
#include "render/Fonts.h"

#include <QStringList>
#include <QTextBlock>
#include <QTextDocument>

#include <algorithm>

namespace brixel {

namespace fs = std::filesystem;

fs::path itemRtfFile(const fs::path& folder, const std::string& item) {
    return folder / (item + ".rtf");
}

fs::path itemStripFile(const fs::path& folder, const std::string& item) {
    return folder / (item + ".bmp");
}

int readLineSpacing(const fs::path& folder, const std::string& item) {
    const IniFile ini(folder / std::string(kItemSettingsFile));
    const long value = ini.readInt(item, kLineSpacingKey, 0);
    // The stored value is brought into 0 to 15 even when negative: 17 reads as 1 and -1 as 15; a
    // missing key reads 0.
    return static_cast<int>(((value % 16) + 16) % 16);
}

WriteResult writeLineSpacing(const fs::path& folder, const std::string& item, int spacing) {
    IniFile ini(folder / std::string(kItemSettingsFile));
    ini.writeInt(item, kLineSpacingKey, std::clamp(spacing, 0, kMaxLineSpacing));
    return ini.save();
}

RichText loadItemText(const fs::path& folder, const std::string& item, const CharFormat& defaults) {
    std::string bytes;
    // A missing or unreadable file gives one empty paragraph rather than no paragraphs, so the
    // text still has a paragraph to lay out.
    if (!readFile(itemRtfFile(folder, item), bytes))
        return RichText{{RichParagraph{}}};
    return readRtf(bytes, defaults).text;
}

WriteResult saveItemText(const fs::path& folder, const std::string& item, const RichText& text) {
    return writeFileAtomic(itemRtfFile(folder, item), writeRtf(text));
}

QImage loadItemStrip(const fs::path& folder, const std::string& item) {
    return loadBmp(itemStripFile(folder, item));
}

WriteResult saveItemStrip(const fs::path& folder, const std::string& item, const QImage& strip) {
    const fs::path file = itemStripFile(folder, item);
    // A null or zero-width image is what layoutSubtitlePages gives for an empty subtitle; the file
    // is removed so no stale pages remain.
    if (strip.isNull() || strip.width() == 0) {
        std::error_code ec;
        fs::remove(file, ec);
        WriteResult result;
        result.path = file.string();
        if (ec) {
            result.ok = false;
            result.error = ec.message();
        }
        return result;
    }
    return saveBmp(strip, file);
}

TextItemKind textItemKind(std::string_view item) {
    // A prefix test on the name's bytes: any item whose name begins with these words counts,
    // whatever follows.
    if (item.starts_with("文字"))
        return TextItemKind::Text;
    if (item.starts_with("字幕"))
        return TextItemKind::Subtitle;
    return TextItemKind::None;
}

LaidOutPages layoutItem(const fs::path& folder, const std::string& item, int pageWidth, int pageHeight) {
    const RichText text = loadItemText(folder, item);
    if (textItemKind(item) == TextItemKind::Subtitle)
        return layoutSubtitlePages(text, pageWidth, pageHeight);
    return layoutTextPages(text, pageWidth, pageHeight, readLineSpacing(folder, item));
}

WriteResult relayoutTextItems(const fs::path& folder, const std::vector<std::string>& items, int pageWidth,
                              int pageHeight) {
    WriteResult first;
    for (const std::string& item : items) {
        std::error_code ec;
        if (textItemKind(item) == TextItemKind::None || !fs::exists(itemRtfFile(folder, item), ec))
            continue;
        const LaidOutPages pages = layoutItem(folder, item, pageWidth, pageHeight);
        WriteResult r = saveItemStrip(folder, item, pages.strip);
        // Only the first failure is kept; items after it are still laid out and written.
        if (!r && first)
            first = std::move(r);
    }
    return first;
}

void prepareItemDocument(QTextDocument& document) {
    QFont font = ledFont(kSongTi, 12);
    font.setStyleStrategy(QFont::PreferDefault);
    document.setDefaultFont(font);
}

void openItemFile(QTextDocument& document, std::string_view bytes, bool rtf) {
    setDocumentRichText(document,
                        rtf ? readRtf(bytes, CharFormat{}).text : readPlainText(bytes, CharFormat{}));
}

void rewriteSubtitleDocument(QTextDocument& document) {
    QStringList lines;
    // Each block gives its plain text as one line, so all character formats are dropped before the
    // lines are rewritten and rebuilt with a default CharFormat.
    for (QTextBlock b = document.begin(); b.isValid(); b = b.next())
        lines << b.text();
    setDocumentRichText(document,
                        richTextFromPlain(rewriteSubtitlePlainText(lines.join(u'\n')), CharFormat{}));
}

WriteResult storeTextItem(const fs::path& folder, const std::string& item, TextItemKind kind,
                          const RichText& text, int pageWidth, int pageHeight, int lineSpacing) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    // The layout is computed before anything is written, from the text passed in rather than the
    // stored file; any kind other than Text takes the subtitle layout.
    const LaidOutPages pages = kind == TextItemKind::Text
                                   ? layoutTextPages(text, pageWidth, pageHeight, lineSpacing)
                                   : layoutSubtitlePages(text, pageWidth, pageHeight);
    WriteResult r = saveItemText(folder, item, text);
    // Each write runs only if the previous one succeeded, so a failed text save leaves the old
    // strip and spacing in place.
    if (r)
        r = saveItemStrip(folder, item, pages.strip);
    if (r && kind == TextItemKind::Text)
        r = writeLineSpacing(folder, item, lineSpacing);
    return r;
}

} // namespace brixel
