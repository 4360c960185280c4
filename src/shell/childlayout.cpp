// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "childlayout.h"

namespace saboq {

// Holds children and their layout items in parallel vectors: a child destroyed elsewhere leaves a
// null QPointer that apply skips, so the remaining indices still match the rectangles from
// layoutChildren.
void ChildLayout::add(QWidget* child, const LayoutItem& item)
{
    m_children.emplace_back(child);
    m_items.push_back(item);
    child->setGeometry(item.align == Align::None ? item.design : QRect(QPoint(), QSize()));
}

void ChildLayout::apply(const QSize& size)
{
    const auto placed = layoutChildren(m_items, m_designSize, size, m_border);
    for (std::size_t i = 0; i < m_children.size(); ++i) {
        if (m_children[i])
            m_children[i]->setGeometry(placed[i]);
    }
}

} // namespace saboq
