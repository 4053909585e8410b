/*
 * Implements the "text", "item add", "item delete" and "anim add" subcommands by driving the same
 * editor engines as the windows. Each run function first checks its arguments and input bytes
 * without touching the project. It then opens a write ContentSession, selects the screen,
 * programme and area, requires the right area type, runs the engine and saves. Adding an item or
 * an animation first takes a FolderSnapshot of the area folder. The snapshot is restored when the
 * engine refuses or the save fails, so that the folder's top-level files return to their earlier
 * state. Usage errors give exit code 2, refusals 1, and 0 is set only after a save succeeds.
 */
#include "cli/ContentCommands.h"

#include "base/AtomicFile.h"
#include "cli/ContentSession.h"
#include "editors/PictureItem.h"
#include "editors/RichText.h"
#include "editors/TableDrawing.h"
#include "editors/TableItem.h"
#include "editors/TextAnimationItem.h"
#include "editors/TextItemFiles.h"
#include "fields/AreaFollowUp.h"
#include "model/ItemLists.h"
#include "render/AreaRenderers.h"
#include "render/Fonts.h"

#include <QString>
#include <QStringDecoder>
#include <QTextDocument>

#include <algorithm>
#include <iterator>
#include <memory>

namespace brixel {
namespace fs = std::filesystem;

namespace {

// Lowercased so that the checks accept any case: "Notes.TXT" gives ".txt". The cast through
// unsigned char keeps std::tolower defined for bytes above 127.
std::string lowerExtension(const fs::path& file) {
    std::string ext = file.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext;
}

// True when `bytes` are UTF-8; otherwise the command is refused before it opens anything.
bool acceptUtf8(CliEnv& env, const std::string& bytes) {
    // Only the decoder's error flag matters here; the decoded text is discarded.
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString decoded = decoder(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
    if (!decoder.hasError())
        return true;
    // Bad text counts as a refusal (exit code 1), not a usage error, and it is caught before any
    // session or lock exists.
    env.err << "文本不是UTF-8编码，节目未修改。\n";
    env.exitCode = 1;
    return false;
}

// "无法读取：" + the file, the editors' own words for a file that cannot be read.
std::optional<std::string> readChosenFile(const fs::path& file, std::string& bytes) {
    // Passing ec keeps the check from throwing; a missing file, a directory and an unreadable file
    // all give the same message.
    std::error_code ec;
    if (!fs::is_regular_file(file, ec) || !readFile(file, bytes))
        return "无法读取：" + file.string();
    return std::nullopt;
}

// --- text ------------------------------------------------------------------------------------------

struct TextOptions {
    // The screen, programme and area that receive the text.
    NodeOptions node;
    std::string text;
};

void runText(CliEnv& env, const TextOptions& o) {
    std::string text = o.text;
    // "-" means read standard input to end of file, so a multi-line input keeps its inner line
    // breaks.
    if (text == "-") {
        text.assign(std::istreambuf_iterator<char>(*env.in), std::istreambuf_iterator<char>());
        // A line read from a pipe ends in a line break that is no part of the text.
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
            text.pop_back();
    }
    // Checked before the session opens, so bad bytes never take the lock.
    if (!acceptUtf8(env, text))
        return;
    auto session = ContentSession::open(env, ContentSession::Access::Write);
    // Each failing step has already printed its reason and set exit code 1.
    if (!session || !session->select(o.node) || !session->requireArea(AreaType::Text))
        return;
    // As the panel's text box keeps it: lines end in CR LF.
    QString q = QString::fromStdString(text);
    // All line breaks are first reduced to LF, so existing CR LF pairs are not doubled:
    // "a\r\nb\rc" becomes "a\nb\nc" and then "a\r\nb\r\nc".
    q.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    q.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    // This changes only the in-memory model; nothing reaches disk until save().
    session->state().model.text(session->programPos(), session->areaPos()) = q.toStdString();
    if (session->save())
        env.exitCode = 0;
}

// --- item ------------------------------------------------------------------------------------------

struct ItemOptions {
    NodeOptions node;
    std::string kind; // text, subtitle, picture, table
    std::string value;
};

// The kind word of the item list for a kind of the command line.
std::string_view itemKindWord(const std::string& kind) {
    // kItemKinds is indexed by kind; the fall-through index 3 serves "subtitle", the only other
    // value the KIND check lets through.
    if (kind == "text")
        return kItemKinds[0];
    if (kind == "picture")
        return kItemKinds[1];
    if (kind == "table")
        return kItemKinds[2];
    return kItemKinds[3];
}

// Runs the item's editor engine on the new item `name`: what its window would store after "打开"
// of the file (or the typed subtitle) and closing. Returns the refusal, if any.
std::optional<std::string> makeItem(ContentSession& session, const ItemOptions& o, const std::string& name,
                                    const std::string& bytes) {
    AppState& state = session.state();
    const fs::path folder = session.areaFolder();
    const AreaInset inset = areaInset(state, session.programPos(), session.areaPos());
    const QSize inner(inset.width, inset.height);
    // colourMode 1 is the two-colour display; the picture editor needs this to convert the image.
    const bool twoColour = state.params.colourMode == 1;
    std::error_code ec;
    // A new area may have no folder yet. The error is ignored here, because a failed store is
    // reported through stored.ok below.
    fs::create_directories(folder, ec);
    WriteResult stored;
    if (o.kind == "text" || o.kind == "subtitle") {
        QTextDocument document;
        prepareItemDocument(document);
        // The file's bytes are read as RTF when the extension is .rtf and as plain text otherwise;
        // a subtitle is built from the typed text with a default character format.
        if (o.kind == "text")
            openItemFile(document, bytes, lowerExtension(o.value) == ".rtf");
        else
            setDocumentRichText(document, richTextFromPlain(QString::fromStdString(o.value), CharFormat{}));
        const TextItemKind kind = o.kind == "text" ? TextItemKind::Text : TextItemKind::Subtitle;
        // Only text items keep a line spacing, read from the files already stored under this name;
        // subtitles use 0.
        const int spacing = kind == TextItemKind::Text ? readLineSpacing(folder, name) : 0;
        stored = storeTextItem(folder, name, kind, richTextFromDocument(document), inset.width, inset.height,
                               spacing);
    } else if (o.kind == "picture") {
        PictureItem item(folder, name, inner, twoColour);
        // choose() returns the refusal text when the file cannot be used; the item is then never
        // saved.
        if (std::optional<std::string> error = item.choose(o.value))
            return error;
        stored = item.save();
    } else {
        TableItem item(folder, name);
        item.load(true);
        TableSettings& s = item.table.settings;
        // Table fonts are resolved against the loaded font list before the import, so the drawing
        // below uses faces that exist.
        s.textFont = resolveTableFont(s.textFont, state.fontList);
        s.titleFont = resolveTableFont(s.titleFont, state.fontList);
        if (std::optional<std::string> error = item.import(o.value))
            return error;
        TableFaces faces;
        faces.text = fontFamilyAt(state, s.textFont);
        faces.title = fontFamilyAt(state, s.titleFont);
        // The table is drawn at the area's inner size and stored together with the faces used.
        stored = item.saveAll(drawTable(item.table, faces, inner), faces);
    }
    if (!stored.ok)
        return "保存失败：" + stored.path;
    return std::nullopt;
}

void runItemAdd(CliEnv& env, const ItemOptions& o) {
    // Only a text item fills bytes here; picture and table editors open their files themselves, so
    // they get empty bytes.
    std::string bytes;
    if (o.kind == "text") {
        const std::string ext = lowerExtension(o.value);
        // The extension is checked before reading, so a wrong file type is a usage error (exit
        // code 2) even if the file is missing.
        if (ext != ".rtf" && ext != ".txt") {
            env.err << "brixelctl: a text item is made from a .rtf or .txt file\n";
            env.exitCode = 2;
            return;
        }
        if (std::optional<std::string> error = readChosenFile(o.value, bytes)) {
            env.err << *error << '\n';
            env.exitCode = 1;
            return;
        }
    } else if (o.kind == "subtitle" && !acceptUtf8(env, o.value)) {
        return;
    }
    auto session = ContentSession::open(env, ContentSession::Access::Write);
    if (!session || !session->select(o.node) || !session->requireArea(AreaType::GraphicText))
        return;
    const fs::path folder = session->areaFolder();
    // The snapshot is taken before add() creates the new item's files, so restore() can remove
    // them.
    const FolderSnapshot before(folder);
    AppState& state = session->state();
    GraphicTextItems items(state, session->ui(), folder, session->programPos(), session->areaPos());
    std::optional<std::string> name;
    // add() names the new item (such as "文字1"); without a name there is nothing to build.
    if (!session->run([&] { name = items.add(itemKindWord(o.kind)); }) || !name)
        return;
    const std::optional<std::string> refused = makeItem(*session, o, *name, bytes);
    // The editor has closed.
    state.editor.newItem = 0;
    state.editor.itemName.clear();
    if (refused) {
        // Files are restored before the refusal is printed, so the area folder holds only what it
        // held before.
        before.restore();
        session->refuse(*refused);
        return;
    }
    if (!session->save()) {
        before.restore();
        return;
    }
    // The printed name is the one "item delete" takes.
    env.out << *name << '\n';
    env.exitCode = 0;
}

void runItemDelete(CliEnv& env, const NodeOptions& node, const std::string& item) {
    auto session = ContentSession::open(env, ContentSession::Access::Write);
    if (!session || !session->select(node) || !session->requireArea(AreaType::GraphicText))
        return;
    GraphicTextItems items(session->state(), session->ui(), session->areaFolder(), session->programPos(),
                           session->areaPos());
    // The name must match exactly; "item delete" does no case or prefix matching.
    const auto it = std::find(items.items().begin(), items.items().end(), item);
    if (it == items.items().end()) {
        session->refuse(session->areaName() + "没有" + item);
        return;
    }
    // The item is selected as a click would select it, because remove() acts on the selection.
    items.click(static_cast<int>(it - items.items().begin()));
    if (session->run([&] { items.remove(); }) && session->save())
        env.exitCode = 0;
}

// --- anim ------------------------------------------------------------------------------------------

struct AnimOptions {
    NodeOptions node;
    std::string file;
    std::optional<std::string> text;
    std::optional<int> effect;
    std::optional<int> size;
    std::optional<int> colour;
};

void runAnimAdd(CliEnv& env, const AnimOptions& o) {
    // Exactly one source is allowed: the two sides are equal when both are missing (true == true)
    // or both are given (false == false).
    if (o.file.empty() == !o.text) {
        env.err << "brixelctl: give either FILE.gif|FILE.avi or --text TEXT\n";
        env.exitCode = 2;
        return;
    }
    // Effect, size and colour are refused with a file, since only an animated text uses them.
    if (!o.text && (o.effect || o.size || o.colour)) {
        env.err << "brixelctl: --effect, --size and --colour belong to --text\n";
        env.exitCode = 2;
        return;
    }
    if (!o.file.empty()) {
        const std::string ext = lowerExtension(o.file);
        if (ext != ".gif" && ext != ".avi") {
            env.err << "brixelctl: an animation is made from a .gif or .avi file\n";
            env.exitCode = 2;
            return;
        }
        // The bytes are read only to prove the file is readable; list.open() below opens the path
        // itself.
        std::string bytes;
        if (std::optional<std::string> error = readChosenFile(o.file, bytes)) {
            env.err << *error << '\n';
            env.exitCode = 1;
            return;
        }
    } else if (!acceptUtf8(env, *o.text)) {
        return;
    }
    auto session = ContentSession::open(env, ContentSession::Access::Write);
    if (!session || !session->select(o.node) || !session->requireArea(AreaType::Animation))
        return;
    AppState& state = session->state();
    const bool twoColour = state.params.colourMode == 1;
    // The display's colour mode is known only once the session is open, so this check comes after
    // the lock: on a single-colour screen only 1 (red) passes.
    if (o.colour && !twoColour && *o.colour != 1) {
        session->refuse("单色显示屏只有红色，节目未修改。");
        return;
    }
    const int p = session->programPos(), a = session->areaPos();
    const fs::path folder = session->areaFolder();
    const FolderSnapshot before(folder);
    AnimationList list(state, session->ui(), folder, p, a);
    std::string entry;
    bool made = false;
    if (!o.file.empty()) {
        std::optional<int> k;
        // open() gives the index of the new entry in the list, used to find its name and to
        // convert it.
        if (!session->run([&] { k = list.open(o.file); }) || !k)
            return;
        entry = list.entries()[static_cast<std::size_t>(*k)];
        made = session->run([&] {
            // The message count lets the converter's own report of a damaged file stand alone; the
            // generic message is added only when no frame came out and nothing was said.
            const int told = session->ui().messageCount();
            // The converter tells of a damaged file itself; a file that gives no frame is unreadable.
            if (convertAnimationFile(state, session->ui(), folder, entry, p, *k, a) == 0 &&
                session->ui().messageCount() == told)
                session->ui().showInformation("无法读取：" + o.file);
        });
    } else {
        std::optional<fs::path> gix;
        if (!session->run([&] { gix = list.newAnimatedText(); }) || !gix)
            return;
        entry = gix->string();
        TextAnimationSettings settings = loadAnimatedTextSettings(*gix, state.fontList, twoColour);
        // animationText() may shorten the text; a non-empty text that changed draws a warning, but
        // the shortened text is still stored.
        settings.text = animationText(*o.text);
        if (!o.text->empty() && settings.text != *o.text)
            env.err << "动画文字只保留前30个字节：" << settings.text << '\n';
        if (o.effect)
            settings.effect = *o.effect;
        // Sizes 5..125 map to indexes 0..120: --size 12 gives sizeIndex 7.
        if (o.size)
            settings.sizeIndex = *o.size - 5;
        if (o.colour)
            settings.colourIndex = *o.colour;
        const AreaInset inset = areaInset(state, p, a);
        const QSize inner(inset.width, inset.height);
        const TextAnimationFrames frames =
            renderTextAnimation(settings, animationFontFace(settings.fontIndex, state.fontList), inner);
        // The frames are rendered at the area's inner size and saved under the entry the list has
        // selected.
        const WriteResult w = saveAnimatedText(*gix, folder, list.selected(), frames, inner, settings);
        made = w.ok;
        if (!w.ok)
            session->refuse("保存失败：" + w.path);
    }
    // A conversion that failed, a refused save or a failed save all undo the folder; the exit code
    // has already been set by whichever step failed.
    if (!made || !session->save()) {
        before.restore();
        return;
    }
    // Only the entry's file name is printed, not its full path.
    env.out << fs::path(entry).filename().string() << '\n';
    env.exitCode = 0;
}

} // namespace

// Each subcommand gets its own options object, held by its callback, because CLI11 fills it during
// parsing, after this function returns.
void addContentCommands(CLI::App& app, CliEnv& env) {
    auto t = std::make_shared<TextOptions>();
    CLI::App* text =
        app.add_subcommand("text", "put a text into a text area (\"-\" reads it from stdin, UTF-8)");
    addNodeOptions(*text, t->node, NodeLevel::Area, NodeLevel::Area);
    text->add_option("TEXT", t->text, "the text, or - for standard input")->required();
    text->callback([&env, t] { runText(env, *t); });

    CLI::App* item = app.add_subcommand("item", "add or delete an item of a graphic-text area");
    // A bare "item" or "anim" is a usage error: one of their subcommands must follow.
    item->require_subcommand(1);
    auto ia = std::make_shared<ItemOptions>();
    CLI::App* itemAdd = item->add_subcommand(
        "add", "add an item made by its editor: text FILE.rtf|FILE.txt, subtitle TEXT, picture FILE, "
               "table FILE.xls|FILE.xlsx|FILE.csv");
    addNodeOptions(*itemAdd, ia->node, NodeLevel::Area, NodeLevel::Area);
    itemAdd->add_option("KIND", ia->kind, "text, subtitle, picture or table")
        ->required()
        ->check(CLI::IsMember({"text", "subtitle", "picture", "table"}));
    itemAdd->add_option("FILE_OR_TEXT", ia->value, "the file to open, or the subtitle's text")->required();
    itemAdd->callback([&env, ia] { runItemAdd(env, *ia); });
    // A separate object for delete, so its ITEM value cannot mix with the FILE_OR_TEXT of add;
    // only node and value are used.
    auto id = std::make_shared<ItemOptions>();
    CLI::App* itemDelete = item->add_subcommand("delete", "delete an item with its files");
    addNodeOptions(*itemDelete, id->node, NodeLevel::Area, NodeLevel::Area);
    itemDelete->add_option("ITEM", id->value, "the item (\"文字1\", \"图片2\", ...)")->required();
    itemDelete->callback([&env, id] { runItemDelete(env, id->node, id->value); });

    CLI::App* anim = app.add_subcommand("anim", "add a file or an animated text to an animation area");
    anim->require_subcommand(1);
    auto an = std::make_shared<AnimOptions>();
    CLI::App* animAdd = anim->add_subcommand("add", "add FILE.gif|FILE.avi, or an animated text with --text");
    addNodeOptions(*animAdd, an->node, NodeLevel::Area, NodeLevel::Area);
    animAdd->add_option("FILE", an->file, "a GIF or AVI file");
    // CLI11 checks only the ranges of effect, size and colour; the text length is handled in
    // runAnimAdd.
    animAdd->add_option("--text", an->text, "an animated text (at most 30 bytes of GB18030)");
    animAdd->add_option("--effect", an->effect, "effect of the animated text, 0..7")->check(CLI::Range(0, 7));
    animAdd->add_option("--size", an->size, "size of the animated text in points, 5..125")
        ->check(CLI::Range(5, 125));
    animAdd->add_option("--colour", an->colour, "colour of the animated text: 0 green, 1 red, 2 yellow")
        ->check(CLI::Range(0, 2));
    animAdd->callback([&env, an] { runAnimAdd(env, *an); });
}

} // namespace brixel
