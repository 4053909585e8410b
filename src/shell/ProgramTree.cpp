/*
 * Mirrors the project's tree in a one-column QTreeWidget, with screens at the top level,
 * programmes under them and areas under those. Each item stores its 1-based screen, programme and
 * area numbers under kNodeRole, and nodeOf and itemOf convert between items and NodeRef. mirror
 * rebuilds everything from the project while mirroring_ keeps the rebuild from calling onSelect. A
 * user's selection change reaches onSelect, and the context menu's delete entry reaches onDelete.
 * Icons are drawn once for each image index and cached.
 */
#include "shell/ProgramTree.h"

#include "model/Tables.h"

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>

#include <map>

namespace brixel::shell {

namespace {
// Role holding the list {screen, programme, area}; a 0 marks a level the item does not have.
constexpr int kNodeRole = Qt::UserRole + 1;
}

ProgramTree::ProgramTree(QWidget* parent) : QTreeWidget(parent) {
    setObjectName("programTree");
    setWindowTitle(QStringLiteral("显示内容"));
    setHeaderHidden(true);
    setColumnCount(1);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setIndentation(14);
    // The lambda ignores the changed items and reads currentItem in selectionMoved.
    connect(this, &QTreeWidget::currentItemChanged, this, [this] { selectionMoved(); });
}

QIcon ProgramTree::iconFor(int imageIndex) {
    // A function-level static, shared by every tree and never cleared, so each index is painted
    // only once.
    static std::map<int, QIcon> cache;
    auto it = cache.find(imageIndex);
    if (it != cache.end())
        return it->second;
    struct Look {
        QColor colour;
        const char* glyph;
    };
    // An index not listed below gets a grey "?" icon.
    Look look{QColor(90, 90, 90), "?"};
    switch (imageIndex) {
    case 16:
        look = {QColor(30, 80, 160), "屏"};
        break;
    case 0:
        look = {QColor(0, 120, 60), "节"};
        break;
    case 1:
        look = {QColor(200, 40, 40), "文"};
        break;
    case 2:
        look = {QColor(200, 110, 0), "图"};
        break;
    case 5:
        look = {QColor(120, 60, 160), "盘"};
        break;
    case 17:
        look = {QColor(0, 130, 140), "计"};
        break;
    case 18:
        look = {QColor(180, 40, 140), "动"};
        break;
    case 19:
        look = {QColor(40, 100, 200), "钟"};
        break;
    default:
        break;
    }
    // A 16×16 transparent pixmap with a rounded square in the look's colour and its glyph in
    // white, centred.
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(look.colour);
    painter.setPen(Qt::NoPen);
    painter.drawRoundedRect(QRectF(0.5, 0.5, 15, 15), 3, 3);
    QFont font = painter.font();
    font.setPixelSize(12);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, QString::fromUtf8(look.glyph));
    painter.end();
    QIcon icon(pixmap);
    cache.emplace(imageIndex, icon);
    return icon;
}

NodeRef ProgramTree::nodeOf(const QTreeWidgetItem* item) {
    if (!item)
        return {};
    // An item without a three-element list gives a default NodeRef, which selectionMoved then
    // skips as invalid.
    const QList<QVariant> v = item->data(0, kNodeRole).toList();
    if (v.size() != 3)
        return {};
    return NodeRef{v[0].toInt(), v[1].toInt(), v[2].toInt()};
}

QTreeWidgetItem* ProgramTree::itemOf(NodeRef node) const {
    // An out-of-range screen gives null. An out-of-range programme or area stops at the deepest
    // level that exists; for example, {2, 5, 0} under a screen with three programmes returns the
    // screen-2 item.
    if (node.screen < 1 || node.screen > topLevelItemCount())
        return nullptr;
    QTreeWidgetItem* item = topLevelItem(node.screen - 1);
    if (node.program >= 1 && node.program <= item->childCount()) {
        item = item->child(node.program - 1);
        if (node.area >= 1 && node.area <= item->childCount())
            item = item->child(node.area - 1);
    }
    return item;
}

void ProgramTree::mirror(const Project& project) {
    // Set before clear() and setCurrentItem so that the currentItemChanged signals they fire do
    // not reach onSelect.
    mirroring_ = true;
    // The scroll position is read before clear() empties the tree.
    const int scroll = verticalScrollBar()->value();
    clear();
    const auto& screens = project.tree();
    for (std::size_t si = 0; si < screens.size(); ++si) {
        const ScreenNode& screen = screens[si];
        auto* s = new QTreeWidgetItem(QStringList(QString::fromStdString(screen.text())));
        s->setIcon(0, iconFor(16));
        // Numbers are 1-based, so the first area of the second screen's third programme is stored
        // as {2, 3, 1}.
        const int sp = static_cast<int>(si) + 1;
        s->setData(0, kNodeRole, QList<QVariant>{sp, 0, 0});
        for (std::size_t pi = 0; pi < screen.programs.size(); ++pi) {
            const int pp = static_cast<int>(pi) + 1;
            auto* p = new QTreeWidgetItem(s, QStringList(QString::fromStdString(programNodeText(pp))));
            p->setIcon(0, iconFor(0));
            p->setData(0, kNodeRole, QList<QVariant>{sp, pp, 0});
            const auto& areas = screen.programs[pi].areas;
            for (std::size_t ai = 0; ai < areas.size(); ++ai) {
                auto* a = new QTreeWidgetItem(p, QStringList(QString::fromStdString(areas[ai])));
                // The area's icon comes from the area type read from its text.
                a->setIcon(0, iconFor(areaImageIndex(areaTypeOf(areas[ai]))));
                a->setData(0, kNodeRole, QList<QVariant>{sp, pp, static_cast<int>(ai) + 1});
            }
        }
        addTopLevelItem(s);
    }
    expandAll();
    // The rebuilt tree stays where the user had scrolled it; it moves only as far as needed to
    // show the selected node.
    doItemsLayout();
    // doItemsLayout runs first so the scroll bar's range covers the new items; otherwise the old
    // value could be clamped to the empty tree's range.
    verticalScrollBar()->setValue(scroll);
    if (QTreeWidgetItem* item = itemOf(project.selectedNode())) {
        setCurrentItem(item);
        scrollToItem(item);
    }
    mirroring_ = false;
}

void ProgramTree::showEvent(QShowEvent* event) {
    QTreeWidget::showEvent(event);
    // Built before the window had its size: show the remembered node now.
    if (QTreeWidgetItem* item = currentItem())
        scrollToItem(item);
}

void ProgramTree::selectionMoved() {
    // Ignored during a rebuild and when no handler is set; an item without a valid node is also
    // passed over.
    if (mirroring_ || !onSelect)
        return;
    const NodeRef node = nodeOf(currentItem());
    if (node.valid())
        onSelect(node);
}

void ProgramTree::mousePressEvent(QMouseEvent* event) {
    // Pressing near the top or bottom edge scrolls one line, so long trees can be walked with
    // the mouse alone.
    const int y = event->position().toPoint().y();
    QScrollBar* bar = verticalScrollBar();
    // The top 10 pixels scroll up one step and the bottom 20 scroll down. The normal press still
    // follows, so the item under the pointer is selected as well.
    if (y < 10)
        bar->setValue(bar->value() - bar->singleStep());
    else if (y > viewport()->height() - 20)
        bar->setValue(bar->value() + bar->singleStep());
    QTreeWidget::mousePressEvent(event);
}

void ProgramTree::contextMenuEvent(QContextMenuEvent* event) {
    QMenu menu(this);
    QAction* del = menu.addAction(QStringLiteral("删除(&d)"));
    // The item under the pointer becomes current before the menu opens, so onDelete acts on it; a
    // click on empty space keeps the current selection.
    if (QTreeWidgetItem* item = itemAt(viewport()->mapFromGlobal(event->globalPos())))
        setCurrentItem(item);
    // onDelete runs only when the delete entry is chosen and a handler is set.
    if (menu.exec(event->globalPos()) == del && onDelete)
        onDelete();
}

} // namespace brixel::shell
