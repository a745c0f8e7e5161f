// The pole of a region of several convex pieces against the farthest point of a fine grid,
// measured from the region's outline drawn by hand.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "diagram/predominance/predominance.h"

namespace velmora::predominance {
namespace {

using Ring = std::vector<std::pair<double, double>>; // window units

struct Shape {
    std::string name;
    std::vector<Ring> pieces;  // the region, convex pieces
    std::vector<Ring> others;  // the rest of the window, convex pieces
    std::vector<Ring> outline; // the region's rings: its border
};

Ring box(double u0, double v0, double u1, double v1)
{
    return {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
}

// The window's frame strips round [0.1, 0.9]², which every shape below fills.
std::vector<Ring> frame()
{
    return {box(0.0, 0.0, 1.0, 0.1), box(0.0, 0.9, 1.0, 1.0), box(0.0, 0.1, 0.1, 0.9), box(0.9, 0.1, 1.0, 0.9)};
}

std::vector<Shape> shapes()
{
    std::vector<Shape> out;
    {
        // An L whose upright is cut in two (a T-junction where the foot meets it).
        Shape s{"L", {box(0.1, 0.1, 0.4, 0.5), box(0.1, 0.5, 0.4, 0.9), box(0.4, 0.1, 0.9, 0.4)}, frame(), {}};
        s.others.push_back(box(0.4, 0.4, 0.9, 0.9));
        s.outline = {{{0.1, 0.1}, {0.9, 0.1}, {0.9, 0.4}, {0.4, 0.4}, {0.4, 0.9}, {0.1, 0.9}}};
        out.push_back(s);
    }
    {
        Shape s{"U", {box(0.1, 0.1, 0.3, 0.9), box(0.3, 0.1, 0.7, 0.35), box(0.7, 0.1, 0.9, 0.9)}, frame(), {}};
        s.others.push_back(box(0.3, 0.35, 0.7, 0.9));
        s.outline = {
            {{0.1, 0.1}, {0.9, 0.1}, {0.9, 0.9}, {0.7, 0.9}, {0.7, 0.35}, {0.3, 0.35}, {0.3, 0.9}, {0.1, 0.9}}};
        out.push_back(s);
    }
    {
        // A ring round another species, its hole off the centre.
        Shape s{"ring",
                {box(0.1, 0.1, 0.9, 0.4), box(0.1, 0.7, 0.9, 0.9), box(0.1, 0.4, 0.35, 0.7), box(0.65, 0.4, 0.9, 0.7)},
                frame(),
                {}};
        s.others.push_back(box(0.35, 0.4, 0.65, 0.7));
        s.outline = {box(0.1, 0.1, 0.9, 0.9), {{0.35, 0.4}, {0.35, 0.7}, {0.65, 0.7}, {0.65, 0.4}}};
        out.push_back(s);
    }
    {
        // A band cut in two by a slanted border: each piece's own circle is smaller.
        Shape s{"two pieces",
                {{{0.1, 0.2}, {0.3, 0.2}, {0.6, 0.8}, {0.1, 0.8}}, {{0.3, 0.2}, {0.9, 0.2}, {0.9, 0.8}, {0.6, 0.8}}},
                frame(),
                {}};
        s.others.push_back(box(0.1, 0.1, 0.9, 0.2));
        s.others.push_back(box(0.1, 0.8, 0.9, 0.9));
        s.outline = {box(0.1, 0.2, 0.9, 0.8)};
        out.push_back(s);
    }
    return out;
}

// Inside the rings (odd-even) and how far from them.
double signedDistance(const std::vector<Ring>& rings, double u, double v)
{
    bool inside = false;
    double least = HUGE_VAL;
    for (const Ring& ring : rings)
        for (std::size_t k = 0; k < ring.size(); ++k) {
            const auto [u0, v0] = ring[k];
            const auto [u1, v1] = ring[(k + 1) % ring.size()];
            if ((v0 > v) != (v1 > v) && u < u0 + (v - v0) / (v1 - v0) * (u1 - u0))
                inside = !inside;
            const double du = u1 - u0, dv = v1 - v0;
            const double t = std::clamp(((u - u0) * du + (v - v0) * dv) / (du * du + dv * dv), 0.0, 1.0);
            least = std::min(least, std::hypot(u - u0 - t * du, v - v0 - t * dv));
        }
    return inside ? least : -least;
}

TEST(RegionPole, FarthestFromTheBorderWithinTheThousandthOfTheWindow)
{
    const Window w{-2.0, 16.0, -2.2, 2.4};
    const auto domainOf = [&](const Ring& ring, int participant) {
        Domain d;
        d.participant = participant;
        for (const auto& [u, v] : ring)
            d.polygon.push_back({w.phMin + u * w.width(), w.eMin + v * w.height()});
        return d;
    };
    for (const Shape& shape : shapes()) {
        SCOPED_TRACE(shape.name);
        // The other domains first and the region's pieces after, so members are not 0, 1, ...
        std::vector<Domain> domains;
        for (std::size_t k = 0; k < shape.others.size(); ++k)
            domains.push_back(domainOf(shape.others[k], static_cast<int>(k) + 1));
        std::vector<int> members;
        for (const Ring& piece : shape.pieces) {
            members.push_back(static_cast<int>(domains.size()));
            domains.push_back(domainOf(piece, 0));
        }
        const Point pole = regionPole(domains, members, w);
        const double got =
            signedDistance(shape.outline, (pole.ph - w.phMin) / w.width(), (pole.e - w.eMin) / w.height());
        double farthest = -HUGE_VAL;
        constexpr int n = 600;
        for (int i = 0; i <= n; ++i)
            for (int j = 0; j <= n; ++j)
                farthest = std::max(farthest, signedDistance(shape.outline, 1.0 * i / n, 1.0 * j / n));
        EXPECT_GT(got, 0.0);
        EXPECT_GE(got, farthest - 1e-3);
        // Farther than the pole of any one piece: the label has more room than before.
        double ownBest = 0.0;
        for (int m : members) {
            const Point p = poleOfInaccessibility(domains[static_cast<std::size_t>(m)].polygon, w);
            ownBest = std::max(
                ownBest, signedDistance(shape.outline, (p.ph - w.phMin) / w.width(), (p.e - w.eMin) / w.height()));
        }
        EXPECT_GT(got, ownBest);
    }
}

} // namespace
} // namespace velmora::predominance
