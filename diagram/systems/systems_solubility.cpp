#include "diagram/systems/systems_solubility.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <numbers>
#include <tuple>

namespace velmora::systems {

namespace {

namespace pd = predominance;

// log10 S at points: the tile of least Ψ per ligand (ties to the earlier basis row), its
// forms kept per tuple of basis species, and the log-sum-exp over the dissolved species.
class Evaluator {
public:
    // precise: the grid's values, every term that can move a bit of the sum, by pow; else
    // the contours' (log S within 1e-14), the terms within 15 decades, by exp.
    Evaluator(const PreparedSystem& system, Scale scale, bool precise = true)
        : system_(system), scale_(scale), negligibleDecades_(precise ? 40.0 : 15.0), precise_(precise)
    {
        std::size_t tuples = 1;
        for (std::size_t l = 0; l < system.basis.size(); ++l) {
            basis_.push_back(basisForms(system, l, scale));
            tuples *= basis_.back().size();
        }
        formsOfKey_.resize(tuples);
        rtLn10_ = pd::gasConstant * (system.input.temperatureC + pd::kelvinAtZeroCelsius) * codata::ln10;
        const auto& participants = system.metal.participants;
        for (std::size_t k = 0; k < participants.size(); ++k) {
            if (!participants[k].dissolved) {
                solids_.push_back(k);
                continue;
            }
            const double x = participants[k].metalAtoms;
            dissolved_.push_back({k, x, std::log10(x)});
        }
        terms_.resize(dissolved_.size());
    }

    bool hasSolid() const { return !solids_.empty(); }

    // Inside a piece its tile's forms hold at every point: they are taken without the test.
    void keepTile(const std::vector<int>& basis)
    {
        std::size_t key = 0;
        for (std::size_t l = 0; l < basis_.size(); ++l)
            key = key * basis_[l].size() + static_cast<std::size_t>(basis[l]);
        kept_ = &formsOfKey(key);
    }

    const std::vector<LinearForm>& formsAt(double ph, double e)
    {
        if (kept_)
            return *kept_;
        std::size_t key = 0;
        for (const std::vector<LinearForm>& forms : basis_) {
            std::size_t best = 0;
            for (std::size_t b = 1; b < forms.size(); ++b)
                if (forms[b].at(ph, e) < forms[best].at(ph, e))
                    best = b;
            key = key * forms.size() + best;
        }
        return formsOfKey(key);
    }

    const std::vector<LinearForm>& formsOfKey(std::size_t key)
    {
        std::vector<LinearForm>& forms = formsOfKey_[key];
        if (forms.empty()) {
            std::vector<int> tile(basis_.size());
            for (std::size_t l = basis_.size(), rest = key; l-- > 0; rest /= basis_[l].size())
                tile[l] = static_cast<int>(rest % basis_[l].size());
            forms = residualForms(system_, tile, 0.0, scale_);
        }
        return forms;
    }

    double at(double ph, double e)
    {
        const std::vector<LinearForm>& forms = formsAt(ph, e);
        const double most = termsAt(forms, ph, e).first;
        double sum = 0.0;
        for (double term : terms_)
            if (term - most >= -negligibleDecades_)
                sum += power10(term - most);
        return most + std::log10(sum);
    }

    // log10 S down one column of grid points, E = eAt(j) for rows 0..n-1 at one pH. Where the
    // tile and the least solid stay the same from row to row, every term grows by the same
    // step, so 10 to the term is a running product: one multiplication a term and row
    // instead of a power. A run starts from at()'s own sum, at most 16 rows long, and
    // shorter where the terms move fast, so that no kept term leaves the range of doubles
    // and none that could come within 40 decades of the largest is left out; its values
    // drift by a few 1e-15 at most from at()'s.
    template <typename RowE> void column(double ph, int n, RowE eAt, double* out)
    {
        for (int j = 0; j < n;) {
            const double e = eAt(j);
            const std::vector<LinearForm>& forms = formsAt(ph, e);
            const auto [most, least] = termsAt(forms, ph, e);
            out[j] = at(ph, e);
            if (j + 1 >= n || !std::isfinite(most) || !std::isfinite(out[j])) {
                ++j;
                continue;
            }
            const double de = eAt(j + 1) - e;
            const double solidStep = least ? least->e * de : 0.0;
            double fastest = 0.0;
            bool finite = true;
            steps_.resize(dissolved_.size());
            for (std::size_t d = 0; d < dissolved_.size(); ++d) {
                steps_[d] = dissolved_[d].atoms * (solidStep - forms[dissolved_[d].species].e * de) / rtLn10_;
                fastest = std::max(fastest, std::abs(steps_[d]));
                finite = finite && std::isfinite(steps_[d]);
            }
            // Over the run no term moves by more than `reach` decades.
            const int rows = finite && fastest > 0.0 ? static_cast<int>(std::clamp(60.0 / fastest, 1.0, 16.0))
                             : finite                ? 16
                                                     : 1;
            const double reach = rows * fastest;
            runningTerms_.clear();
            for (std::size_t d = 0; d < dissolved_.size(); ++d)
                if (terms_[d] - most >= -(negligibleDecades_ + 2.0 * reach))
                    runningTerms_.push_back({std::pow(10.0, terms_[d] - most), std::pow(10.0, steps_[d])});
            int k = 1;
            for (; k < rows && j + k < n; ++k) {
                const double ek = eAt(j + k);
                const std::vector<LinearForm>& formsK = formsAt(ph, ek);
                if (&formsK != &forms || leastSolid(formsK, ph, ek) != least)
                    break;
                double sum = 0.0;
                for (Running& r : runningTerms_) {
                    r.value *= r.factor;
                    sum += r.value;
                }
                out[j + k] = most + std::log10(sum);
            }
            j += k;
        }
    }

    // Every dissolved species' log10 of x·m from a (t = 0) to b (t = 1) as offset + slope·t,
    // with the solid least at a: inside one piece the terms are linear along the segment.
    // Appends the offsets, then the slopes.
    void termsAlong(const Point& a, const Point& b, std::vector<double>& out)
    {
        const std::vector<LinearForm>& forms = formsAt(a.ph, a.e);
        const LinearForm* least = termsAt(forms, a.ph, a.e).second;
        const double dph = b.ph - a.ph, de = b.e - a.e;
        const double solidSlope = least ? least->ph * dph + least->e * de : 0.0;
        out.insert(out.end(), terms_.begin(), terms_.end());
        for (const Dissolved& m : dissolved_) {
            const LinearForm& f = forms[m.species];
            out.push_back(m.atoms * (solidSlope - (f.ph * dph + f.e * de)) / rtLn10_);
        }
    }

    std::size_t dissolvedCount() const { return dissolved_.size(); }
    double negligibleDecades() const { return negligibleDecades_; }

private:
    double power10(double x) const { return precise_ ? std::pow(10.0, x) : std::exp(codata::ln10 * x); }

    const LinearForm* leastSolid(const std::vector<LinearForm>& forms, double ph, double e) const
    {
        double solid = std::numeric_limits<double>::infinity();
        const LinearForm* least = nullptr;
        for (std::size_t s : solids_)
            if (const double v = forms[s].at(ph, e); v < solid) {
                solid = v;
                least = &forms[s];
            }
        return least;
    }

    // Every dissolved species' log10 of x·m in equilibrium with the least solid, into terms_;
    // the largest of them and that solid's form.
    std::pair<double, const LinearForm*> termsAt(const std::vector<LinearForm>& forms, double ph, double e)
    {
        const LinearForm* least = leastSolid(forms, ph, e);
        const double solid = least ? least->at(ph, e) : std::numeric_limits<double>::infinity();
        double most = -std::numeric_limits<double>::infinity();
        for (std::size_t d = 0; d < dissolved_.size(); ++d) {
            const Dissolved& m = dissolved_[d];
            terms_[d] = m.log10Atoms + m.atoms * (solid - forms[m.species].at(ph, e)) / rtLn10_;
            most = std::max(most, terms_[d]);
        }
        return {most, least};
    }

    struct Dissolved {
        std::size_t species;
        double atoms, log10Atoms;
    };
    const PreparedSystem& system_;
    Scale scale_;
    std::vector<std::vector<LinearForm>> basis_;
    std::vector<std::vector<LinearForm>> formsOfKey_; // by the tuple's mixed-radix number
    std::vector<std::size_t> solids_;
    std::vector<Dissolved> dissolved_;
    std::vector<double> terms_;
    // The column's running terms: 10 to the term less the run's largest, and its factor a row.
    struct Running {
        double value, factor;
    };
    std::vector<Running> runningTerms_;
    std::vector<double> steps_;
    double rtLn10_ = 0.0;
    const std::vector<LinearForm>* kept_ = nullptr;
    // Terms this far below the largest are left out of the sum.
    double negligibleDecades_;
    bool precise_;
};

// log10 S along one segment inside a piece, t from 0 to 1: the log-sum-exp of the dissolved
// species' terms, each linear in t (as Evaluator::termsAlong writes them), with its first two
// derivatives.
struct SegmentTerms {
    const double* offset;
    const double* slope;
    std::size_t count;
    double negligible;

    struct Value {
        double value, first, second;
    };

    Value at(double t) const
    {
        double most = -std::numeric_limits<double>::infinity();
        for (std::size_t d = 0; d < count; ++d)
            most = std::max(most, offset[d] + slope[d] * t);
        double sum = 0.0, first = 0.0, second = 0.0;
        for (std::size_t d = 0; d < count; ++d) {
            const double x = offset[d] + slope[d] * t - most;
            if (!(x >= -negligible))
                continue;
            const double w = std::exp(codata::ln10 * x);
            sum += w;
            first += w * slope[d];
            second += w * slope[d] * slope[d];
        }
        first /= sum;
        return {most + std::log10(sum), first, codata::ln10 * (second / sum - first * first)};
    }
};

// The point between a (below the level) and b (not below, where log S is v) where log S
// crosses the level. Along the segment log S is convex inside a piece, so Halley's steps
// converge to the one crossing; a step that leaves the bracket kept around it is replaced by
// halving the bracket. Halley's steps converge cubically, so after one of 1e-7 the crossing is
// found to rounding and another evaluation would only confirm it; halving converges linearly
// and goes on to 1e-14.
Point crossing(const SegmentTerms& along, SegmentTerms::Value v, double level, Point a, Point b)
{
    double low = 0.0, high = 1.0, t = 1.0;
    for (int k = 0; k < 100; ++k) {
        if (k > 0)
            v = along.at(t);
        if (v.value < level)
            low = t;
        else
            high = t;
        if (v.value == level || high - low <= 1e-15)
            break;
        const double g = v.value - level;
        double next = t - 2.0 * g * v.first / (2.0 * v.first * v.first - g * v.second);
        const bool halley = next > low && next < high;
        if (!halley)
            next = 0.5 * (low + high);
        const double step = std::abs(next - t);
        t = next;
        if (step <= (halley ? 1e-7 : 1e-14))
            break;
    }
    return {a.ph + t * (b.ph - a.ph), a.e + t * (b.e - a.e)};
}

// Where the ray from c (inside the convex polygon) along (dx, dy) leaves it.
Point exitPoint(const std::vector<Point>& polygon, const Point& c, double dx, double dy)
{
    double t = std::numeric_limits<double>::infinity();
    const std::size_t m = polygon.size();
    for (std::size_t k = 0; k < m; ++k) {
        const Point& a = polygon[k];
        const Point& b = polygon[(k + 1) % m];
        // Outward normal of a counter-clockwise edge.
        const double nx = b.e - a.e, ny = -(b.ph - a.ph);
        const double along = nx * dx + ny * dy;
        if (along > 0.0)
            t = std::min(t, (nx * (a.ph - c.ph) + ny * (a.e - c.e)) / along);
    }
    return {c.ph + t * dx, c.e + t * dy};
}

// One ray's end: on the curve, or on the polygon's border where the curve is not met.
struct RayEnd {
    Point p;
    bool onCurve = false;
};

// Where a ray leaves its piece, log S there, and the terms along the ray.
struct RayExit {
    Point p;
    std::size_t terms = 0;   // where the ray's terms begin in the store
    SegmentTerms::Value atP; // log S at p, with its derivatives along the ray
};

// The exits of one piece's rays by their number, and their terms: an open-addressing table
// kept from piece to piece, so that a frame allocates it once.
class RayExits {
public:
    void clear()
    {
        std::fill(keys_.begin(), keys_.end(), kEmpty);
        used_ = 0;
        store.clear();
    }

    // The exit of this ray, and whether it is new (to be filled).
    std::pair<RayExit*, bool> find(std::uint32_t ray)
    {
        if (2 * (used_ + 1) > keys_.size())
            grow();
        std::size_t h = slotOf(ray);
        while (keys_[h] != kEmpty && keys_[h] != ray)
            h = (h + 1) & (keys_.size() - 1);
        if (keys_[h] == ray)
            return {&exits_[h], false};
        keys_[h] = ray;
        ++used_;
        return {&exits_[h], true};
    }

    std::vector<double> store;

private:
    static constexpr std::uint32_t kEmpty = std::numeric_limits<std::uint32_t>::max();

    // Fibonacci hashing: the top bits of the product, as the rays' numbers end in many zeros.
    std::size_t slotOf(std::uint32_t ray) const
    {
        return static_cast<std::uint32_t>(ray * 2654435769u) >> (32 - bits_);
    }

    void grow()
    {
        bits_ = keys_.empty() ? 8 : bits_ + 1;
        std::vector<std::uint32_t> keys(std::size_t{1} << bits_, kEmpty);
        std::vector<RayExit> exits(keys.size());
        keys.swap(keys_);
        exits.swap(exits_);
        for (std::size_t k = 0; k < keys.size(); ++k)
            if (keys[k] != kEmpty) {
                std::size_t h = slotOf(keys[k]);
                while (keys_[h] != kEmpty)
                    h = (h + 1) & (keys_.size() - 1);
                keys_[h] = keys[k];
                exits_[h] = exits[k];
            }
    }

    std::vector<std::uint32_t> keys_;
    std::vector<RayExit> exits_;
    std::size_t used_ = 0;
    int bits_ = 0;
};

// The rays of one piece from a point inside it: 48 evenly spread, each halved up to 14 times
// where a contour needs it, so a ray is a whole number on a lattice of 48 * 2^14 steps. Where
// a ray leaves the piece, and log S there, is the same for every level: found once.
class PieceRays {
public:
    static constexpr std::uint32_t rays = 48;
    static constexpr int depths = 14;
    static constexpr std::uint32_t lattice = rays << depths;

    PieceRays(Evaluator& f, const std::vector<Point>& polygon, const Point& centre, const Window& window,
              RayExits& exits)
        : f_(f), polygon_(polygon), centre_(centre), window_(window), exits_(exits)
    {
        exits_.clear();
    }

    const Point& centre() const { return centre_; }
    const Window& window() const { return window_; }

    // Valid until the next new exit.
    const RayExit& exit(std::uint32_t ray)
    {
        const auto [e, added] = exits_.find(ray % lattice);
        if (added) {
            // Directions in window units, so that the rays spread evenly over the drawn piece.
            const double angle = 2.0 * std::numbers::pi * (ray % lattice) / lattice;
            const double dx = std::cos(angle) * window_.width(), dy = std::sin(angle) * window_.height();
            e->p = exitPoint(polygon_, centre_, dx, dy);
            e->terms = exits_.store.size();
            f_.termsAlong(centre_, e->p, exits_.store);
            e->atP = segment(*e).at(1.0);
        }
        return *e;
    }

    // The terms from the centre to the exit; valid until the next new exit.
    SegmentTerms segment(const RayExit& e) const
    {
        const std::size_t n = f_.dissolvedCount();
        const double* terms = exits_.store.data() + e.terms;
        return {terms, terms + n, n, f_.negligibleDecades()};
    }

private:
    Evaluator& f_;
    const std::vector<Point>& polygon_;
    Point centre_;
    Window window_;
    RayExits& exits_;
};

// Inside a piece (one solid, one tile) log S is the log-sum-exp of linear functions, so
// convex, and the region below a level is convex: every ray from a point inside it meets
// the curve once. The rays are refined until each chord stays within tol of the curve.
class PieceContour {
public:
    PieceContour(PieceRays& rays, double level, double tol) : rays_(rays), level_(level), tol_(tol) {}

    std::vector<std::vector<Point>> lines()
    {
        constexpr std::uint32_t step = PieceRays::lattice / PieceRays::rays;
        std::vector<RayEnd> ends;
        for (std::uint32_t k = 0; k < PieceRays::rays; ++k) {
            const std::uint32_t a0 = k * step, a1 = a0 + step;
            const RayEnd e0 = end(a0), e1 = end(a1);
            ends.push_back(e0);
            between(a0, e0, a1, e1, 0, ends);
        }
        std::vector<std::vector<Point>> out;
        std::vector<Point> current;
        for (const RayEnd& e : ends) {
            if (e.onCurve) {
                current.push_back(e.p);
            } else if (!current.empty()) {
                if (current.size() > 1)
                    out.push_back(std::move(current));
                current.clear();
            }
        }
        if (!current.empty()) {
            // The last run continues into the first when the ring is not broken at angle 0.
            if (!out.empty() && ends.front().onCurve) {
                current.insert(current.end(), out.front().begin(), out.front().end());
                out.front() = std::move(current);
            } else if (ends.front().onCurve) {
                current.push_back(current.front()); // a whole ring
                out.push_back(std::move(current));
            } else if (current.size() > 1) {
                out.push_back(std::move(current));
            }
        }
        return out;
    }

private:
    RayEnd end(std::uint32_t ray)
    {
        const RayExit& exit = rays_.exit(ray);
        if (exit.atP.value < level_)
            return {exit.p, false};
        return {crossing(rays_.segment(exit), exit.atP, level_, rays_.centre(), exit.p), true};
    }

    bool close(const Point& a, const Point& b) const
    {
        // A millivolt and its equivalent across the window's pH range.
        const Window& w = rays_.window();
        return std::abs(a.e - b.e) <= tol_ && std::abs(a.ph - b.ph) * w.height() / w.width() <= tol_;
    }

    void between(std::uint32_t a0, const RayEnd& e0, std::uint32_t a1, const RayEnd& e1, int depth,
                 std::vector<RayEnd>& ends)
    {
        if (depth >= PieceRays::depths || (!e0.onCurve && !e1.onCurve))
            return;
        const std::uint32_t am = a0 + (a1 - a0) / 2;
        const RayEnd em = end(am);
        const Point chord{0.5 * (e0.p.ph + e1.p.ph), 0.5 * (e0.p.e + e1.p.e)};
        if (e0.onCurve && e1.onCurve && em.onCurve && close(chord, em.p))
            return;
        between(a0, e0, am, em, depth + 1, ends);
        ends.push_back(em);
        between(am, em, a1, e1, depth + 1, ends);
    }

    PieceRays& rays_;
    double level_;
    double tol_;
};

// The point of least log S among the piece's vertices, its centroid and the points halfway
// to it: a start inside the region below the level when the region is not a sliver.
Point lowestPoint(Evaluator& f, const std::vector<Point>& polygon)
{
    Point centroid{0.0, 0.0};
    for (const Point& p : polygon) {
        centroid.ph += p.ph / static_cast<double>(polygon.size());
        centroid.e += p.e / static_cast<double>(polygon.size());
    }
    Point best = centroid;
    double least = f.at(centroid.ph, centroid.e);
    for (const Point& p : polygon)
        for (double t : {0.02, 0.5}) {
            const Point q{p.ph + t * (centroid.ph - p.ph), p.e + t * (centroid.e - p.e)};
            if (const double v = f.at(q.ph, q.e); v < least) {
                least = v;
                best = q;
            }
        }
    return best;
}

// Each level's lines, piece by piece: the combined tiles cut by the metal's solids.
std::vector<Contour> contoursOf(const PreparedSystem& system, const Window& window, Scale scale,
                                const std::vector<double>& levels, const std::vector<CombinedTile>& combined)
{
    Evaluator traced(system, scale, false);
    // The pieces: each combined tile cut by the metal's solids.
    std::vector<std::pair<std::vector<Point>, const CombinedTile*>> pieces;
    for (const CombinedTile& tile : combined) {
        std::vector<LinearForm> solids = residualForms(system, tile.basis, 0.0, scale);
        for (std::size_t k = 0; k < solids.size(); ++k)
            if (system.metal.participants[k].dissolved)
                solids[k] = {std::numeric_limits<double>::infinity(), 0.0, 0.0};
        for (pd::Domain& d : pd::exactDomainsIn(solids, tile.polygon, window))
            pieces.emplace_back(std::move(d.polygon), &tile);
    }
    RayExits exits;
    std::vector<Contour> contours;
    for (double level : levels)
        contours.push_back(Contour{level, {}});
    for (const auto& [piece, tile] : pieces) {
        traced.keepTile(tile->basis);
        const Point start = lowestPoint(traced, piece);
        const double least = traced.at(start.ph, start.e);
        // log S is convex in the piece: at most its largest vertex value anywhere in it, so a
        // level above that has no line here.
        double most = -std::numeric_limits<double>::infinity();
        for (const Point& p : piece)
            most = std::max(most, traced.at(p.ph, p.e));
        PieceRays rays(traced, piece, start, window, exits);
        for (Contour& contour : contours) {
            if (!(least < contour.logSolubility) || most < contour.logSolubility - 1e-9)
                continue;
            for (std::vector<Point>& line : PieceContour(rays, contour.logSolubility, 0.5e-3).lines())
                contour.lines.push_back(std::move(line));
        }
    }
    return contours;
}

} // namespace

std::optional<double> logSolubilityAt(const PreparedSystem& system, Scale scale, double ph, double e)
{
    Evaluator f(system, scale);
    if (!f.hasSolid())
        return std::nullopt;
    return f.at(ph, e);
}

std::optional<Solubility> computeSolubility(const PreparedSystem& system, const SystemsRequest& request)
{
    SystemsResult tiles;
    if (!computeSystem(system,
                       SystemsRequest{pd::PredominanceRequest{{0.0}, request.map.window, request.map.scale, 0, false}},
                       tiles))
        return std::nullopt;
    return computeSolubility(system, request, tiles.combined);
}

std::optional<Solubility> computeSolubility(const PreparedSystem& system, const SystemsRequest& request,
                                            const std::vector<CombinedTile>& combined)
{
    const pd::PredominanceRequest& map = request.map;
    Evaluator f(system, map.scale);
    if (!f.hasSolid() || map.gridN < 2)
        return std::nullopt;
    Solubility s;
    s.n = map.gridN;
    const Window& w = map.window;
    s.grid.resize(static_cast<std::size_t>(s.n) * static_cast<std::size_t>(s.n));
    for (int i = 0; i < s.n; ++i)
        f.column(
            w.phMin + i * w.width() / (s.n - 1), s.n, [&](int j) { return w.eMin + j * w.height() / (s.n - 1); },
            s.grid.data() + static_cast<std::size_t>(i) * s.n);
    s.contours = contoursOf(system, w, map.scale, map.logActivities, combined);
    return s;
}

std::optional<Solubility> solubilityContours(const PreparedSystem& system, const Window& window, Scale scale,
                                             const std::vector<double>& levels,
                                             const std::vector<CombinedTile>& combined)
{
    if (!Evaluator(system, scale).hasSolid())
        return std::nullopt;
    Solubility s;
    s.contours = contoursOf(system, window, scale, levels, combined);
    return s;
}

} // namespace velmora::systems
