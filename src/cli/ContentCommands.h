#pragma once
// brixelctl's content commands: what the properties panel's text box and the content editors put
// into an area, without a window. They run the editors' engines and store exactly their files.

#include "cli/CliEnv.h"

namespace brixel {

// text --screen N --programme K --area 文本n (TEXT | -)
// item add --screen N --programme K --area 图文n (text FILE.rtf|FILE.txt | subtitle TEXT | picture FILE
//          | table FILE.xls|FILE.xlsx|FILE.csv)
// item delete --screen N --programme K --area 图文n ITEM
// anim add --screen N --programme K --area 动画1 (FILE.gif|FILE.avi | --text TEXT [--effect 0..7]
//          [--size S] [--colour 0..2])
void addContentCommands(CLI::App& app, CliEnv& env);

} // namespace brixel
