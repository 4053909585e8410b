#pragma once
// The files of a text or subtitle item in its area's folder: item + ".rtf" (the rich text), item +
// ".bmp" (the page strip) and, for texts, the line spacing in "twpar.ini" (section of the item, key
// "行间距"). Every file is written through the atomic writer.

#include "base/AtomicFile.h"
#include "editors/RichText.h"
#include "editors/TextLayout.h"

#include <QImage>

class QTextDocument;

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace brixel {

inline constexpr std::string_view kItemSettingsFile = "twpar.ini";
inline constexpr std::string_view kLineSpacingKey = "行间距";
inline constexpr int kMaxLineSpacing = 15;

std::filesystem::path itemRtfFile(const std::filesystem::path& folder, const std::string& item);
std::filesystem::path itemStripFile(const std::filesystem::path& folder, const std::string& item);

// A text item's line spacing, 0 when none is stored; stored values are taken modulo 16.
int readLineSpacing(const std::filesystem::path& folder, const std::string& item);
WriteResult writeLineSpacing(const std::filesystem::path& folder, const std::string& item, int spacing);

// The item's rich text; an item without a file is empty. A damaged file reads as plain text.
RichText loadItemText(const std::filesystem::path& folder, const std::string& item,
                      const CharFormat& defaults = CharFormat());
WriteResult saveItemText(const std::filesystem::path& folder, const std::string& item, const RichText& text);

// The stored strip (null when there is none).
QImage loadItemStrip(const std::filesystem::path& folder, const std::string& item);
// Writes the strip; an empty strip (a subtitle without pages) removes the file, as it holds nothing.
WriteResult saveItemStrip(const std::filesystem::path& folder, const std::string& item, const QImage& strip);

// Which layout an item's kind word asks for: "文字" texts and "字幕" subtitles have one.
enum class TextItemKind { None, Text, Subtitle };
TextItemKind textItemKind(std::string_view item);

// The item's pages at the given page size from its stored rich text (and line spacing).
LaidOutPages layoutItem(const std::filesystem::path& folder, const std::string& item, int pageWidth,
                        int pageHeight);

// Lays the text and subtitle items of a graphic-text area out again at its current page size and
// stores their strips, so that they fit the area after a resize. Items of other kinds and items
// without stored rich text are left as they are. Returns the first failed write, if any.
WriteResult relayoutTextItems(const std::filesystem::path& folder, const std::vector<std::string>& items,
                              int pageWidth, int pageHeight);

// The document of a text or subtitle editor: "宋体" 12 points as its default font.
void prepareItemDocument(QTextDocument& document);
// The editor's "打开" of a file's bytes into its document: an ".rtf" file with its own formatting,
// a ".txt" file in the editor's defaults.
void openItemFile(QTextDocument& document, std::string_view bytes, bool rtf);
// What the subtitle editor does after "打开": the text's own formatting goes and every line becomes
// one paragraph, in the editor's defaults.
void rewriteSubtitleDocument(QTextDocument& document);

// Stores a text or subtitle item as its editor does on closing: the rich text, the strip laid out
// at the page size, and for a text its line spacing. Returns the first failure.
WriteResult storeTextItem(const std::filesystem::path& folder, const std::string& item, TextItemKind kind,
                          const RichText& text, int pageWidth, int pageHeight, int lineSpacing);

} // namespace brixel
