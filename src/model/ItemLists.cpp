/*
 * Keeps two per-area content lists in step with the screen model and the area's folder.
 * GraphicTextItems parses the area text into names with splitItemNames and edits that vector and a
 * selected index. After each change, rewrite() stores the names back as one concatenated text plus
 * the selector byte. AnimationList reads its entries from a GB-encoded list file, and update()
 * writes the selected entry into the area text, the selector and the list file. Moves and removals
 * also rename or delete files in the folder, so files keep following their positions; messages and
 * editors go through UserInterface.
 */
#include "model/ItemLists.h"

#include "base/AtomicFile.h"
#include "base/Gb18030.h"
#include "base/IniFile.h"
#include "base/Text.h"
#include "model/UserInterface.h"

#include <algorithm>

namespace brixel {
namespace fs = std::filesystem;

namespace {

// Errors are ignored: a file that is already missing is not a failure.
void removeFile(const fs::path& file) {
    std::error_code ec;
    fs::remove(file, ec);
}

// A missing source is left alone, so positions without a picture can be shifted without error.
void renameIfExists(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    if (fs::exists(from, ec))
        fs::rename(from, to, ec);
}

// The extension is lower-cased first, so ".GIX" also counts.
bool endsWithGix(const std::string& path) {
    std::string ext = fs::path(path).extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext == ".gix";
}

// True when `file` lies inside `folder` (after resolving "..", links and the like).
bool isInside(const fs::path& file, const fs::path& folder) {
    std::error_code ec;
    fs::path f = fs::weakly_canonical(file, ec);
    if (ec)
        return false;
    fs::path d = fs::weakly_canonical(folder, ec);
    if (ec)
        return false;
    // Components are compared one by one. Folder /a/b with file /a/b/x.gix exhausts the folder and
    // leaves x, giving true. /a/bc/x mismatches at bc, giving false. The folder itself leaves
    // nothing over, so it is not inside itself.
    auto [fe, de] = std::mismatch(f.begin(), f.end(), d.begin(), d.end());
    return de == d.end() && fe != f.end();
}

} // namespace

std::vector<std::string> splitItemNames(std::string_view text) {
    // Every name is five GBK bytes, a kind word and one digit. A record whose text is not a whole
    // number of such names, or holds more than nine, is damaged: it shows no list rather than a guess.
    const std::string gb = toGb(text);
    constexpr std::size_t kNameBytes = 5;
    // Measured in GB bytes: "文字1图片1" is 10 bytes and gives two names, while 11 bytes gives none.
    if (gb.empty() || gb.size() % kNameBytes != 0 || gb.size() / kNameBytes > kMaxItems)
        return {};
    std::vector<std::string> names;
    for (std::size_t i = 0; i < gb.size(); i += kNameBytes) {
        const std::string name = fromGb(std::string_view(gb).substr(i, kNameBytes));
        // Each chunk must be a known kind word followed by one digit 1..9; a single bad chunk
        // rejects the whole text.
        const bool valid = std::any_of(kItemKinds.begin(), kItemKinds.end(), [&](std::string_view kind) {
            return name.size() == kind.size() + 1 && name.compare(0, kind.size(), kind) == 0 &&
                   name.back() >= '1' && name.back() <= '9';
        });
        if (!valid)
            return {};
        names.push_back(name);
    }
    return names;
}

GraphicTextItems::GraphicTextItems(AppState& state, UserInterface& ui, fs::path areaFolder, int p, int a)
    : state_(state), ui_(ui), folder_(std::move(areaFolder)), p_(p), a_(a) {
    items_ = splitItemNames(state_.model.text(p_, a_));
    int sel = state_.model.area(p_, a_).selector();
    // A selector past the list, such as the 255 written for no selection, gives -1.
    selected_ = sel < static_cast<int>(items_.size()) ? sel : -1;
}

void GraphicTextItems::rewrite() {
    std::string text;
    // Names are joined with no separator, the form splitItemNames reads back.
    for (const std::string& item : items_)
        text += item;
    state_.model.text(p_, a_) = text;
    state_.model.area(p_, a_).setSelector(selected_ < 0 ? 255 : static_cast<std::uint8_t>(selected_));
}

std::optional<std::string> GraphicTextItems::add(std::string_view kind) {
    if (static_cast<int>(items_.size()) >= kMaxItems) {
        ui_.showInformation("图文分区中不能超过9个文件！");
        return std::nullopt;
    }
    std::string name;
    // Only digits 1..3 are tried, so a fourth item of one kind is refused even below nine items.
    // The lowest free digit is reused: with 文字1 and 文字3 present, the next text is 文字2.
    for (int d = 1; d <= 3 && name.empty(); ++d) {
        std::string candidate = std::string(kind) + std::to_string(d);
        if (std::find(items_.begin(), items_.end(), candidate) == items_.end())
            name = candidate;
    }
    if (name.empty()) {
        ui_.showInformation("图文分区中不能超过3个" + std::string(kind) + "文件！");
        return std::nullopt;
    }
    items_.push_back(name);
    selected_ = static_cast<int>(items_.size()) - 1;
    rewrite();
    // newItem = 1 and the name tell the editor that opens next that it is creating this item.
    state_.editor.newItem = 1;
    state_.editor.itemName = name;
    ui_.openItemEditor(name, true);
    return name;
}

void GraphicTextItems::remove() {
    if (selected_ < 0 || selected_ >= static_cast<int>(items_.size()))
        return;
    const std::string item = items_[static_cast<std::size_t>(selected_)];
    // The kind word is the name without its final digit byte.
    const std::string kind = item.substr(0, item.size() - 1);
    std::vector<std::string> files;
    // Each kind has its own set of files; a kind not listed deletes no files.
    if (kind == "文字" || kind == "字幕")
        files = {item + ".rtf", item + ".bmp"};
    else if (kind == "图片")
        files = {item + ".bmp", item + "1.bmp", item + "1.jpg", item + "1.ico", item + "1.png"};
    else if (kind == "表格")
        files = {item + ".bmp", item + ".xls", item + ".rtf"};
    for (const std::string& f : files)
        removeFile(folder_ / f);
    // A table item also has a section of its own name in twpar.ini. The file is saved only when
    // that section existed, and a failed save is reported.
    if (kind == "表格") {
        IniFile ini(folder_ / "twpar.ini");
        if (ini.hasSection(item)) {
            ini.eraseSection(item);
            WriteResult w = ini.save();
            if (!w.ok)
                ui_.saveFailed(w.path);
        }
    }
    items_.erase(items_.begin() + selected_);
    // Nothing is selected afterwards, so that a second press of "删除" removes nothing more.
    selected_ = -1;
    rewrite();
}

void GraphicTextItems::moveUp() {
    if (selected_ <= 0 || selected_ >= static_cast<int>(items_.size()))
        return;
    // The selection moves with the item, so the same item stays selected.
    std::swap(items_[static_cast<std::size_t>(selected_)], items_[static_cast<std::size_t>(selected_ - 1)]);
    --selected_;
    rewrite();
}

void GraphicTextItems::moveDown() {
    if (selected_ < 0 || selected_ + 1 >= static_cast<int>(items_.size()))
        return;
    std::swap(items_[static_cast<std::size_t>(selected_)], items_[static_cast<std::size_t>(selected_ + 1)]);
    ++selected_;
    rewrite();
}

void GraphicTextItems::click(int index) {
    if (index < 0 || index >= static_cast<int>(items_.size()))
        return;
    // Only the selector changes and the order is untouched, so no rewrite of the text is needed.
    selected_ = index;
    state_.model.area(p_, a_).setSelector(static_cast<std::uint8_t>(index));
}

void GraphicTextItems::doubleClick(int index) {
    if (index < 0 || index >= static_cast<int>(items_.size()))
        return;
    click(index);
    // newItem = 0 tells the editor it is opening an existing item.
    state_.editor.newItem = 0;
    state_.editor.itemName = items_[static_cast<std::size_t>(index)];
    ui_.openItemEditor(state_.editor.itemName, false);
}

AnimationList::AnimationList(AppState& state, UserInterface& ui, fs::path areaFolder, int p, int a)
    : state_(state), ui_(ui), folder_(std::move(areaFolder)), p_(p), a_(a) {
    std::string bytes;
    // A missing list file gives an empty list. Blank lines are skipped, entries past
    // kMaxAnimationFiles are dropped, and kept lines are stored untrimmed.
    if (readFile(listFile(), bytes))
        for (const std::string& line : splitLines(fromGb(bytes)))
            if (!trim(line).empty() && static_cast<int>(entries_.size()) < kMaxAnimationFiles)
                entries_.push_back(line);
    int sel = state_.model.area(p_, a_).selector();
    // Unlike the graphic-text list, an out-of-range selector falls back to the first entry, and to
    // -1 only when the list is empty.
    selected_ = sel < static_cast<int>(entries_.size()) ? sel : (entries_.empty() ? -1 : 0);
}

fs::path AnimationList::listFile() const {
    // The list file is named after the folder, so a folder named 动画1 holds 动画1.lis.
    return folder_ / (folder_.filename().string() + ".lis");
}

fs::path AnimationList::framePicture(const fs::path& folder, int index) {
    return folder / ("fl" + std::to_string(index) + ".bmp");
}

void AnimationList::update() {
    // Text, selector and list file are written only with a valid selection; an empty list writes
    // nothing and deletes the file instead.
    if (selected_ >= 0 && selected_ < static_cast<int>(entries_.size())) {
        state_.model.text(p_, a_) = entries_[static_cast<std::size_t>(selected_)];
        state_.model.area(p_, a_).setSelector(static_cast<std::uint8_t>(selected_));
        WriteResult w = writeFileAtomic(listFile(), toGb(joinLines(entries_)));
        if (!w.ok)
            ui_.saveFailed(w.path);
    }
    if (entries_.empty())
        removeFile(listFile());
}

std::optional<int> AnimationList::open(const fs::path& file) {
    if (static_cast<int>(entries_.size()) >= kMaxAnimationFiles) {
        ui_.showInformation("动画分区中不能超过" + std::to_string(kMaxAnimationFiles) + "个文件！");
        return std::nullopt;
    }
    std::error_code ec;
    // A missing or non-regular file is refused without a message.
    if (!fs::is_regular_file(file, ec))
        return std::nullopt;
    // Entries are stored as absolute paths.
    entries_.push_back(fs::absolute(file, ec).string());
    selected_ = static_cast<int>(entries_.size()) - 1;
    update();
    return selected_;
}

std::optional<fs::path> AnimationList::newAnimatedText() {
    if (static_cast<int>(entries_.size()) >= kMaxAnimationFiles) {
        ui_.showInformation("动画分区中不能超过" + std::to_string(kMaxAnimationFiles) + "个文件！");
        return std::nullopt;
    }
    std::string name;
    // The first number whose file name no entry already uses is taken; with fewer than ten
    // entries, at least one of the ten candidates is free.
    for (int i = 1; i <= kMaxAnimationFiles && name.empty(); ++i) {
        std::string candidate = folder_.filename().string() + "_" + std::to_string(i) + ".gix";
        bool used = std::any_of(entries_.begin(), entries_.end(), [&](const std::string& e) {
            return fs::path(e).filename().string() == candidate;
        });
        if (!used)
            name = candidate;
    }
    if (name.empty())
        return std::nullopt;
    std::error_code ec;
    // Only the folder is created here; the .gix file itself is not.
    fs::create_directories(folder_, ec);
    fs::path path = folder_ / name;
    entries_.push_back(path.string());
    selected_ = static_cast<int>(entries_.size()) - 1;
    update();
    ui_.openItemEditor(path.string(), true);
    return path;
}

void AnimationList::swapFrames(int i, int j) {
    // Three renames swap the pictures through a scratch index. A missing picture is skipped: if
    // only fl2 exists, swapping 1 and 2 moves it to fl1.
    const fs::path a = framePicture(folder_, i), b = framePicture(folder_, j),
                   tmp = framePicture(folder_, 99);
    renameIfExists(a, tmp);
    renameIfExists(b, a);
    renameIfExists(tmp, b);
}

void AnimationList::moveUp() {
    if (selected_ <= 0 || selected_ >= static_cast<int>(entries_.size()))
        return;
    std::swap(entries_[static_cast<std::size_t>(selected_)],
              entries_[static_cast<std::size_t>(selected_ - 1)]);
    // Frame pictures are swapped along with the entries, so fl<i>.bmp stays with entry i.
    swapFrames(selected_, selected_ - 1);
    --selected_;
    update();
}

void AnimationList::moveDown() {
    if (selected_ < 0 || selected_ + 1 >= static_cast<int>(entries_.size()))
        return;
    std::swap(entries_[static_cast<std::size_t>(selected_)],
              entries_[static_cast<std::size_t>(selected_ + 1)]);
    swapFrames(selected_, selected_ + 1);
    ++selected_;
    update();
}

void AnimationList::remove() {
    if (selected_ < 0 || selected_ >= static_cast<int>(entries_.size()))
        return;
    const int n = static_cast<int>(entries_.size());
    // The selected picture is deleted and later ones shift down: with four entries and selection
    // 1, fl1 goes, fl2 becomes fl1 and fl3 becomes fl2.
    removeFile(framePicture(folder_, selected_));
    for (int j = selected_ + 1; j < n; ++j)
        renameIfExists(framePicture(folder_, j), framePicture(folder_, j - 1));
    const std::string entry = entries_[static_cast<std::size_t>(selected_)];
    // Only animated texts made for this area are ours to delete; a list file may name any path.
    if (endsWithGix(entry) && isInside(entry, folder_))
        removeFile(entry);
    entries_.erase(entries_.begin() + selected_);
    // An empty list stores selector 0 and selects nothing. Removing the last entry selects the new
    // last; otherwise the same index now holds the next entry.
    if (entries_.empty()) {
        selected_ = -1;
        state_.model.area(p_, a_).setSelector(0);
    } else if (selected_ >= static_cast<int>(entries_.size())) {
        selected_ = static_cast<int>(entries_.size()) - 1;
    }
    update();
}

void AnimationList::click(int index) {
    // Clicking the entry already selected does nothing; the list file is not rewritten because the
    // order is unchanged.
    if (index < 0 || index >= static_cast<int>(entries_.size()) || index == selected_)
        return;
    selected_ = index;
    state_.model.area(p_, a_).setSelector(static_cast<std::uint8_t>(index));
    state_.model.text(p_, a_) = entries_[static_cast<std::size_t>(index)];
}

bool AnimationList::doubleClick(int index) {
    if (index < 0 || index >= static_cast<int>(entries_.size()))
        return false;
    const std::string& entry = entries_[static_cast<std::size_t>(index)];
    // Only a .gix entry opens the editor; any other entry acts as a click and returns false.
    if (endsWithGix(entry)) {
        selected_ = index;
        state_.model.area(p_, a_).setSelector(static_cast<std::uint8_t>(index));
        state_.model.text(p_, a_) = entry;
        ui_.openItemEditor(entry, false);
        return true;
    }
    click(index);
    return false;
}

} // namespace brixel
