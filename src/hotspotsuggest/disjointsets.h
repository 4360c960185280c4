// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>
#include <algorithm>
#include <numeric>
#include <vector>

namespace saboq::suggest {

// Disjoint sets over the members 0 to size() - 1 (union-find with path halving). A set is known by
// its smallest member, so that sets numbered by their roots come in the order of their first members.
class DisjointSets final
{
public:
    explicit DisjointSets(qsizetype count = 0) : m_parent(std::size_t(count))
    {
        std::iota(m_parent.begin(), m_parent.end(), 0);
    }

    int size() const { return int(m_parent.size()); }

    // A new member in a set of its own.
    int add()
    {
        const int member = size();
        m_parent.push_back(member);
        return member;
    }

    int find(int member)
    {
        while (m_parent[std::size_t(member)] != member) {
            m_parent[std::size_t(member)] = m_parent[std::size_t(m_parent[std::size_t(member)])];
            member = m_parent[std::size_t(member)];
        }
        return member;
    }

    // Joins the sets of a and b, and returns the joined set's root.
    int join(int a, int b)
    {
        const int ra = find(a), rb = find(b);
        if (ra == rb)
            return ra;
        m_parent[std::size_t(std::max(ra, rb))] = std::min(ra, rb);
        return std::min(ra, rb);
    }

private:
    std::vector<int> m_parent;
};

} // namespace saboq::suggest
