// Feeds arbitrary bytes to the readers of the project's text files: the programme file (as "打开"
// reads it and as the tree and the records are loaded) and the INI files.

#include "base/Gb18030.h"
#include "base/IniFile.h"
#include "model/ProgrammeFile.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    brixel::ScreenModel model;
    brixel::readProgrammeFile(bytes, model);
    brixel::ProgrammeReadOptions relaxed;
    relaxed.checkHeader = false;
    brixel::ScreenModel again;
    brixel::ProgrammeFileContent content = brixel::readProgrammeFile(bytes, again, relaxed);
    if (content.ok()) {
        // What was read writes out and reads back the same.
        std::string text = brixel::buildProgrammeFile(again, content.areaCounts, QDate(2026, 1, 1));
        brixel::ScreenModel back;
        brixel::ProgrammeFileContent second = brixel::readProgrammeFile(text, back);
        if (!second.ok() || second.areaCounts != content.areaCounts)
            __builtin_trap();
    }
    relaxed.treeOnly = true;
    brixel::readProgrammeFile(bytes, again, relaxed);

    brixel::IniFile ini;
    ini.parse(brixel::fromGb(bytes));
    ini.readInt("显示屏列表", "显示屏数量", 1);
    ini.writeInt("显示屏列表", "显示屏数量", 2);
    ini.eraseSection("节目信息");
    ini.parse(ini.serialize());
    return 0;
}
