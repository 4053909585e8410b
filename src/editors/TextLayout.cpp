#include "editors/TextLayout.h"

#include "render/Fonts.h"
#include "render/LedColours.h"
#include "render/Surface.h"

#include <QFontMetrics>
#include <QHash>

#include <algorithm>
#include <cstring>
#include <deque>
#include <vector>

namespace brixel {

int stripCapacity(int pageWidth) {
    if (pageWidth <= 0)
        return 0;
    return static_cast<int>(
        std::min<long long>(static_cast<long long>(pageWidth) * kMaxStripPages, kMaxStripColumns));
}

int maxStripPages(int pageWidth) {
    return pageWidth <= 0 ? 0 : std::min(kMaxStripPages, kMaxStripColumns / pageWidth);
}

namespace {

// Fonts and metrics of the formats of one layout, looked up once per run.
class FontCache {
public:
    struct Entry {
        CharFormat format;
        QFont font;
        QFontMetrics metrics;
        int height;
        mutable QHash<QString, int> widths; // measuring shapes the text: once per character is enough

        int width(const QString& c) const {
            auto it = widths.constFind(c);
            if (it == widths.constEnd())
                it = widths.insert(c, metrics.horizontalAdvance(c));
            return *it;
        }
    };
    const Entry& of(const CharFormat& format) {
        if (last_ < entries_.size() && entries_[last_].format == format)
            return entries_[last_];
        for (std::size_t i = 0; i < entries_.size(); ++i)
            if (entries_[i].format == format) {
                last_ = i;
                return entries_[i];
            }
        QFont font = ledFont(format.family, format.pointSize, format.style);
        QFontMetrics metrics(font, &device_);
        const int height = metrics.height();
        entries_.push_back({format, font, metrics, height, {}});
        last_ = entries_.size() - 1;
        return entries_.back();
    }

private:
    QImage device_ = newLedImage(1, 1);
    std::deque<Entry> entries_; // stable: the lines keep pointers to entries
    std::size_t last_ = 0;
};

// One character of the text: its glyph (a surrogate pair stays together) and the run it comes from.
struct Glyph {
    QString text;
    const FontCache::Entry* font;
    int width;
};

// Characters of a run, a surrogate pair taken as one.
template <typename F> void forEachCharacter(const QString& text, F&& f) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        const qsizetype n =
            text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate() ? 2 : 1;
        f(text.mid(i, n));
        i += n - 1;
    }
}

QString measurable(const QString& c) {
    // A tab takes the room of a space; it has no glyph of its own on a sign.
    return c == QStringLiteral("\t") ? QStringLiteral(" ") : c;
}

class PageBuilder {
public:
    PageBuilder(int width, int height, int lineSpacing)
        : W_(width), H_(height), spacing_(lineSpacing), slots_(maxStripPages(width)) {}

    bool full() const { return static_cast<int>(pages_.size()) >= slots_; }

    void character(QString c, const FontCache::Entry& font, Alignment alignment) {
        c = measurable(c);
        const int cw = font.width(c);
        const int ch = font.height;
        w_ += cw;
        if (w_ > W_) {
            if (line_.empty()) {
                place(c, font, cw, ch, alignment); // alone on its line, clipped at the right
                endLine();
                return;
            }
            w_ -= cw;
            endLine();
            w_ = cw;
        }
        place(c, font, cw, ch, alignment);
    }

    void endLine() {
        if (!line_.empty() && m_ > 0) {
            lastAlignment_ = line_.back().alignment;
            int x = lastAlignment_ == Alignment::Centre  ? (W_ - w_) / 2
                    : lastAlignment_ == Alignment::Right ? W_ - w_
                                                         : 0;
            x = std::max(x, 0);
            for (const Placed& p : line_) {
                const int top = y_ + (std::min(m_, H_) - p.height) / 2 + (m_ - p.height) / 4;
                page_.push_back({x, top, p.text, p.font->font, p.font->format.colour});
                x += p.width;
            }
            y_ += m_ + spacing_;
        }
        line_.clear();
        w_ = 0;
        m_ = 0;
        checkPage();
    }

    void finish() {
        endLine();
        if (y_ > 0)
            flush();
    }

    LaidOutPages result() {
        LaidOutPages out;
        out.lastAlignment = lastAlignment_;
        if (pages_.empty()) {
            Surface blank(W_, H_);
            blank.fill(UnlitColour);
            out.strip = blank.takeImage();
            return out;
        }
        out.pageCount = static_cast<int>(pages_.size());
        Surface strip(W_ * out.pageCount, H_);
        strip.image().fill(UnlitColour);
        // Each page is drawn straight into its slot, moved down by its centring offset and clipped
        // to the rows its lines filled, as if composed on a page of its own and copied.
        for (int k = 0; k < out.pageCount; ++k) {
            Page& page = pages_[static_cast<std::size_t>(k)];
            const int offset = (H_ - page.height) / 2;
            for (PlacedText& t : page.texts) {
                t.x += k * W_;
                t.y += offset;
            }
            strip.textOut(page.texts, QRect(k * W_, offset, W_, page.height));
        }
        out.strip = strip.takeImage();
        return out;
    }

private:
    struct Placed {
        QString text;
        const FontCache::Entry* font;
        int width;
        int height;
        Alignment alignment;
    };

    void place(const QString& c, const FontCache::Entry& font, int cw, int ch, Alignment alignment) {
        line_.push_back({c, &font, cw, ch, alignment});
        m_ = std::max(m_, ch);
        checkPage();
    }

    // A line that no longer fits is begun again at the top of the next page.
    void checkPage() {
        if (y_ > 0 && y_ + m_ > H_)
            flush();
    }

    // The block of lines, the spacing after its last line included, centred vertically on its page.
    // Pages beyond the strip's room are lost.
    void flush() {
        const int h = std::min(y_, H_);
        if (!full())
            pages_.push_back({std::move(page_), h});
        page_.clear();
        y_ = 0;
    }

    int W_, H_, spacing_;
    // The characters of a page with their places on it, and the rows its lines fill.
    struct Page {
        std::vector<PlacedText> texts;
        int height;
    };
    int slots_;
    std::vector<PlacedText> page_;
    std::vector<Page> pages_;
    int w_ = 0, m_ = 0, y_ = 0;
    std::vector<Placed> line_;
    Alignment lastAlignment_ = Alignment::Left;
};

} // namespace

LaidOutPages layoutTextPages(const RichText& text, int pageWidth, int pageHeight, int lineSpacing) {
    if (pageWidth <= 0 || pageHeight <= 0)
        return {};
    FontCache fonts;
    PageBuilder builder(pageWidth, pageHeight, lineSpacing);
    // Every paragraph mark (with the marks and line breaks right after it) ends the line; a line
    // break alone does not: the text is wrapped anew to the page width.
    for (const RichParagraph& paragraph : text.paragraphs) {
        for (const TextRun& run : paragraph.runs) {
            const FontCache::Entry& font = fonts.of(run.format);
            bool stop = false;
            forEachCharacter(run.text, [&](const QString& c) {
                if (stop || c == QString(QChar(kLineBreak)))
                    return;
                builder.character(c, font, paragraph.alignment);
                stop = builder.full();
            });
            if (builder.full())
                break;
        }
        if (builder.full())
            break;
        builder.endLine();
    }
    builder.finish();
    return builder.result();
}

LaidOutPages layoutSubtitlePages(const RichText& text, int pageWidth, int pageHeight) {
    LaidOutPages out;
    if (pageWidth <= 0 || pageHeight <= 0)
        return out;
    FontCache fonts;
    std::vector<Glyph> glyphs;
    long long total = 0;
    int tallest = 0;
    for (const RichParagraph& paragraph : text.paragraphs)
        for (const TextRun& run : paragraph.runs) {
            const FontCache::Entry& font = fonts.of(run.format);
            forEachCharacter(run.text, [&](const QString& c) {
                if (c == QString(QChar(kLineBreak)))
                    return;
                const QString m = measurable(c);
                const int cw = font.width(m);
                glyphs.push_back({m, &font, cw});
                total += cw;
                tallest = std::max(tallest, font.height);
            });
        }

    // The line buffer covers the text's pages, at most the strip's capacity.
    const long long pages = (total + pageWidth - 1) / pageWidth;
    const int capacity = static_cast<int>(std::min<long long>(stripCapacity(pageWidth), pages * pageWidth));
    Surface line(capacity, pageHeight);
    line.image().fill(UnlitColour);
    std::vector<PlacedText> texts;
    long long x = 0;
    for (const Glyph& g : glyphs) {
        if (x >= capacity)
            break; // cut at the line buffer's end
        const int ch = g.font->height;
        const int top = (pageHeight - tallest) / 2 + (tallest - ch) - (tallest - ch) / 4;
        texts.push_back({static_cast<int>(x), top, g.text, g.font->font, g.font->format.colour});
        x += g.width;
    }
    line.textOut(texts);

    out.pageCount = static_cast<int>(std::min<long long>(pages, maxStripPages(pageWidth)));
    if (out.pageCount > 0)
        out.strip = line.image().copy(0, 0, pageWidth * out.pageCount, pageHeight);
    return out;
}

void showFirstPage(QImage& areaImage, int border, int pageWidth, int pageHeight, const QImage& strip) {
    if (areaImage.isNull() || pageWidth <= 0 || pageHeight <= 0)
        return;
    Surface area(std::move(areaImage));
    area.fillRect(QRect(border, border, pageWidth, pageHeight), UnlitColour);
    if (!strip.isNull())
        area.stretchCopy(QRect(border, border, std::min(pageWidth, strip.width()), pageHeight), strip,
                         QRect(0, 0, std::min(pageWidth, strip.width()), pageHeight));
    areaImage = area.takeImage();
}

} // namespace brixel
