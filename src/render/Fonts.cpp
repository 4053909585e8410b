#include "render/Fonts.h"

#include "model/AppState.h"

#include <QFontDatabase>
#include <QStringList>

#include <algorithm>

namespace brixel {

namespace {

bool familyInstalled(const QString& name, const QStringList& families) {
    return families.contains(name, Qt::CaseSensitive);
}

} // namespace

void installFontSubstitutions() {
    static bool done = false;
    if (done)
        return;
    done = true;
    const QStringList families = QFontDatabase::families();
    const QStringList song = {QStringLiteral("AR PL UMing CN"), QStringLiteral("WenQuanYi Zen Hei")};
    for (const QString& name : {QString::fromUtf8("宋体"), QStringLiteral("SimSun"),
                                QString::fromUtf8("新宋体"), QStringLiteral("NSimSun")}) {
        // A face the user installed under this very name is used as it is.
        if (!familyInstalled(name, families))
            QFont::insertSubstitutions(name, song);
    }
}

std::vector<std::string> systemFontList() {
    const QStringList families = QFontDatabase::families();
    std::vector<std::string> list;
    list.reserve(static_cast<std::size_t>(families.size()) + 1);
    // New text, clock, dial and timer areas take the entry named exactly "宋体", and areas that
    // find none keep index 0 (graphic-text areas always start at 0). Without a face of that name
    // the entry is put first, so those areas still get a Song face through the substitution
    // instead of whatever family happens to sort first.
    if (!familyInstalled(QString::fromUtf8(kSongTi.data(), static_cast<qsizetype>(kSongTi.size())), families))
        list.emplace_back(kSongTi);
    for (const QString& family : families)
        list.push_back(family.toStdString());
    return list;
}

void fillFontList(AppState& state) {
    state.fontList = systemFontList();
}

int pointsToPixels(int pointSize) {
    // MulDiv(points, 96, 72): rounds halves away from zero.
    const int p = std::max(pointSize, 1);
    return (p * 96 + 36) / 72;
}

QFont ledFont(std::string_view family, int pointSize, std::uint8_t style) {
    QFont font(QString::fromUtf8(family.data(), static_cast<qsizetype>(family.size())));
    font.setPixelSize(pointsToPixels(pointSize));
    font.setStyleStrategy(QFont::NoAntialias);
    font.setHintingPreference(QFont::PreferFullHinting);
    font.setKerning(false);
    font.setBold((style & StyleBold) != 0);
    font.setItalic((style & StyleItalic) != 0);
    font.setUnderline((style & StyleUnderline) != 0);
    font.setStrikeOut((style & StyleStrikeOut) != 0);
    return font;
}

std::string fontFamilyAt(const AppState& state, int index) {
    if (index >= 0 && index < static_cast<int>(state.fontList.size()))
        return state.fontList[static_cast<std::size_t>(index)];
    return std::string(kSongTi);
}

} // namespace brixel
