#pragma once
// The programme tree window: mirrors the project's tree of screens, programmes and areas. The
// user's selection drives the project's selection change; the pop-up menu deletes.

#include "model/Project.h"

#include <QTreeWidget>

#include <functional>

namespace brixel::shell {

class ProgramTree : public QTreeWidget {
    Q_OBJECT
public:
    explicit ProgramTree(QWidget* parent = nullptr);

    // Rebuilds the nodes from the project's tree and selects the project's selected node.
    void mirror(const Project& project);
    QTreeWidgetItem* itemOf(NodeRef node) const;
    static NodeRef nodeOf(const QTreeWidgetItem* item);

    // The user chose a node.
    std::function<void(NodeRef)> onSelect;
    // "删除(&d)" in the pop-up menu.
    std::function<void()> onDelete;

    static QIcon iconFor(int imageIndex);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void selectionMoved();
    bool mirroring_ = false;
};

} // namespace brixel::shell
