#pragma once
// brixelctl's tree commands: add and delete, the tool bar's "节目", "文本", "图文", "时钟", "表盘",
// "计时", "动画" and "删除" on a node named by --screen, --programme and --area.

#include "cli/CliEnv.h"

namespace brixel {

// add --screen N programme | add --screen N --programme K 文本|图文|时钟|表盘|计时|动画
// delete --screen N --programme K [--area NAME]
void addNodeCommands(CLI::App& app, CliEnv& env);

} // namespace brixel
