#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <string>

#include "diagram/systems/systems.h"
#include "workspace/number_text.h"

namespace velmora::systems {

namespace {

namespace pd = predominance;

double rtOf(const PreparedSystem& system)
{
    return pd::gasConstant * (system.input.temperatureC + pd::kelvinAtZeroCelsius);
}

pd::ScaleShift shiftOf(const PreparedSystem& system, Scale scale)
{
    pd::ScaleShift shift;
    (void)pd::scaleShift(system.metal, scale, shift); // computeSystem checks the scale first
    return shift;
}

// RT ln a of a dissolved species at molality 10^logMolality.
double activityTerm(double rt, double logMolality, double logGamma)
{
    return rt * (codata::ln10 * (logMolality + logGamma));
}

// G' of a basis species: its Gibbs energy with the activity the equal-activity convention gives it.
double basisGibbs(const PreparedSystem& system, std::size_t ligand, const BasisSpecies& b, double rt)
{
    if (!b.dissolved)
        return b.gibbs;
    return b.gibbs + activityTerm(rt, system.input.ligands[ligand].logTotal, b.logGamma);
}

// The first form whose potential overflows over the window, or -1.
int firstOverflowing(const std::vector<LinearForm>& forms, const Window& window, double logActivity)
{
    if (pd::checkFormsFinite(forms, window, logActivity))
        return -1;
    for (std::size_t k = 0; k < forms.size(); ++k)
        if (!pd::checkFormsFinite({forms[k]}, window, logActivity))
            return static_cast<int>(k);
    return 0;
}

std::string speciesNamed(const PreparedSystem& system, int species)
{
    const SystemSpecies& s = system.input.species[static_cast<std::size_t>(species)];
    return (s.source.empty() ? std::string() : s.source + ": ") + s.name;
}

std::vector<pd::Point> windowCorners(const Window& w)
{
    return {{w.phMin, w.eMin}, {w.phMax, w.eMin}, {w.phMax, w.eMax}, {w.phMin, w.eMax}};
}

// The intersections of every ligand's tiling, each a convex polygon; the first ligand's
// tiles are its tiling of the window as computed.
std::vector<CombinedTile> combinedTiles(const PreparedSystem& system, const Window& window, Scale scale,
                                        const std::vector<std::vector<Tile>>& tiles)
{
    if (system.basis.empty())
        return {CombinedTile{{}, windowCorners(window)}};
    std::vector<CombinedTile> combined;
    for (const Tile& tile : tiles.front())
        combined.push_back(CombinedTile{{tile.basis}, tile.polygon});
    for (std::size_t l = 1; l < system.basis.size(); ++l) {
        const std::vector<LinearForm> forms = basisForms(system, l, scale);
        std::vector<CombinedTile> next;
        for (const CombinedTile& tile : combined)
            for (pd::Domain& d : pd::exactDomainsIn(forms, tile.polygon, window)) {
                CombinedTile piece{tile.basis, std::move(d.polygon)};
                piece.basis.push_back(d.participant);
                next.push_back(std::move(piece));
            }
        combined = std::move(next);
    }
    return combined;
}

// The combined tile of every grid point, as an index into the basis tuples met.
struct TileGrid {
    std::vector<std::vector<int>> tuples;
    std::vector<int> cells;
};

TileGrid tileGrid(const PreparedSystem& system, const Window& window, Scale scale, int n,
                  const std::vector<std::vector<pd::RegionSpan>>& spans)
{
    TileGrid out;
    const std::size_t count = static_cast<std::size_t>(n) * static_cast<std::size_t>(n);
    std::vector<pd::Grid> grids(system.basis.size());
    std::size_t combinations = 1;
    for (std::size_t l = 0; l < system.basis.size(); ++l) {
        pd::fillPredominanceGrid(basisForms(system, l, scale), spans[l], window, n, grids[l]);
        combinations *= system.basis[l].size();
    }
    // A tuple's key is its mixed-radix number; the index of each key met is kept once.
    std::vector<int> indexOfKey(combinations, -1);
    out.cells.assign(count, 0);
    for (std::size_t c = 0; c < count; ++c) {
        std::size_t key = 0;
        for (std::size_t l = 0; l < grids.size(); ++l)
            key = key * system.basis[l].size() + static_cast<std::size_t>(grids[l].cells[c]);
        if (indexOfKey[key] < 0) {
            indexOfKey[key] = static_cast<int>(out.tuples.size());
            std::vector<int> tuple(grids.size());
            for (std::size_t l = 0; l < grids.size(); ++l)
                tuple[l] = grids[l].cells[c];
            out.tuples.push_back(std::move(tuple));
        }
        out.cells[c] = indexOfKey[key];
    }
    return out;
}

// A piece edge that the clipping to its tile left without a neighbour, off the window border.
struct OpenEdge {
    std::size_t piece = 0;
    std::size_t edge = 0;
    pd::Point a, b;
    bool overlaps(const OpenEdge& o, double tol) const
    {
        return std::max(o.a.ph, o.b.ph) >= std::min(a.ph, b.ph) - tol
               && std::min(o.a.ph, o.b.ph) <= std::max(a.ph, b.ph) + tol
               && std::max(o.a.e, o.b.e) >= std::min(a.e, b.e) - tol
               && std::min(o.a.e, o.b.e) <= std::max(a.e, b.e) + tol;
    }
};

bool onWindowBorder(const pd::Point& a, const pd::Point& b, const Window& w, double tol)
{
    const auto both = [&](double u, double v, double side) {
        return std::abs(u - side) <= tol && std::abs(v - side) <= tol;
    };
    return both(a.ph, b.ph, w.phMin) || both(a.ph, b.ph, w.phMax) || both(a.e, b.e, w.eMin) || both(a.e, b.e, w.eMax);
}

// Where p lies along a -> b (0 at a, 1 at b), if it lies on that line within tol.
std::optional<double> alongEdge(const pd::Point& a, const pd::Point& b, const pd::Point& p, double tol)
{
    const double dx = b.ph - a.ph, dy = b.e - a.e;
    const double length2 = dx * dx + dy * dy;
    if (length2 == 0.0)
        return std::nullopt;
    const double cross = (p.ph - a.ph) * dy - (p.e - a.e) * dx;
    if (std::abs(cross) > tol * std::sqrt(length2))
        return std::nullopt;
    return ((p.ph - a.ph) * dx + (p.e - a.e) * dy) / length2;
}

// The open edges whose pH extent, widened by tol, meets a stretch of the window's pH range,
// so that an edge looks only at those of the stretches it spans instead of at every other.
class OpenEdgeBuckets {
public:
    OpenEdgeBuckets(const std::vector<OpenEdge>& open, const Window& window, double tol)
        : phMin_(window.phMin), width_(window.width() / kBuckets), tol_(tol), buckets_(kBuckets)
    {
        for (std::size_t f = 0; f < open.size(); ++f) {
            const auto [first, last] = span(open[f]);
            for (std::size_t k = first; k <= last; ++k)
                buckets_[k].push_back(f);
        }
        seen_.assign(open.size(), open.size());
    }

    // Every open edge of another piece whose box overlaps that of e, in their order.
    void near(const std::vector<OpenEdge>& open, std::size_t e, std::vector<std::size_t>& out)
    {
        out.clear();
        const auto [first, last] = span(open[e]);
        for (std::size_t k = first; k <= last; ++k)
            for (std::size_t f : buckets_[k])
                if (seen_[f] != e) {
                    seen_[f] = e;
                    if (open[f].piece != open[e].piece && open[e].overlaps(open[f], tol_))
                        out.push_back(f);
                }
        std::sort(out.begin(), out.end());
    }

private:
    static constexpr std::size_t kBuckets = 64;

    std::pair<std::size_t, std::size_t> span(const OpenEdge& edge) const
    {
        const auto bucket = [&](double ph) {
            const double k = std::floor((ph - phMin_) / width_);
            return static_cast<std::size_t>(std::clamp(k, 0.0, static_cast<double>(kBuckets - 1)));
        };
        return {bucket(std::min(edge.a.ph, edge.b.ph) - tol_), bucket(std::max(edge.a.ph, edge.b.ph) + tol_)};
    }

    double phMin_, width_, tol_;
    std::vector<std::vector<std::size_t>> buckets_;
    std::vector<std::size_t> seen_; // the last edge each was offered to
};

// Gives every piece edge on a tile border the piece across it, splitting the edge where the
// pieces across change; edges inside a tile take the piece of their neighbour in that tile.
void linkPieces(std::vector<pd::Domain>& domains, const std::vector<int>& tileOf, const Window& window,
                std::vector<std::vector<int>>& across)
{
    const double tol = 1e-9 * std::max(window.width(), window.height());
    std::vector<OpenEdge> open;
    // openOf[firstEdge[d] + k]: the index in open of edge k of piece d, or -1.
    std::vector<std::size_t> firstEdge(domains.size() + 1, 0);
    for (std::size_t d = 0; d < domains.size(); ++d)
        firstEdge[d + 1] = firstEdge[d] + domains[d].polygon.size();
    std::vector<int> openOf(firstEdge.back(), -1);
    for (std::size_t d = 0; d < domains.size(); ++d) {
        const std::vector<pd::Point>& poly = domains[d].polygon;
        for (std::size_t k = 0; k < poly.size(); ++k) {
            const pd::Point& a = poly[k];
            const pd::Point& b = poly[(k + 1) % poly.size()];
            if (domains[d].neighbours[k] < 0 && !onWindowBorder(a, b, window, tol)) {
                openOf[firstEdge[d] + k] = static_cast<int>(open.size());
                open.push_back(OpenEdge{d, k, a, b});
            }
        }
    }
    // Open edge i is cut at cuts[firstCut[i]] (0) up to cuts[firstCut[i + 1]] (excluded), with
    // the piece across each part at the same place in beyond.
    std::vector<std::size_t> firstCut(open.size() + 1, 0);
    std::vector<double> cuts;
    std::vector<int> beyond;
    OpenEdgeBuckets buckets(open, window, tol);
    std::vector<std::size_t> near;
    std::vector<double> along;
    for (std::size_t i = 0; i < open.size(); ++i) {
        const OpenEdge& e = open[i];
        along.assign({0.0, 1.0});
        buckets.near(open, i, near);
        for (std::size_t f : near)
            for (const pd::Point& q : {open[f].a, open[f].b})
                if (const auto t = alongEdge(e.a, e.b, q, tol); t && *t > 1e-12 && *t < 1.0 - 1e-12)
                    along.push_back(*t);
        std::sort(along.begin(), along.end());
        along.erase(std::unique(along.begin(), along.end(), [](double x, double y) { return y - x <= 1e-12; }),
                    along.end());
        for (std::size_t c = 0; c + 1 < along.size(); ++c) {
            const double t = 0.5 * (along[c] + along[c + 1]);
            const pd::Point mid{e.a.ph + t * (e.b.ph - e.a.ph), e.a.e + t * (e.b.e - e.a.e)};
            int found = -1;
            for (std::size_t f : near)
                if (const auto u = alongEdge(open[f].a, open[f].b, mid, tol); u && *u >= 0.0 && *u <= 1.0) {
                    found = static_cast<int>(open[f].piece);
                    break;
                }
            cuts.push_back(along[c]);
            beyond.push_back(found);
        }
        firstCut[i + 1] = cuts.size();
    }
    // Inside a tile a participant has one piece: pieceOf[tile * participants + participant].
    int tiles = 0, participants = 0;
    for (std::size_t d = 0; d < domains.size(); ++d) {
        tiles = std::max(tiles, tileOf[d] + 1);
        participants = std::max(participants, domains[d].participant + 1);
    }
    std::vector<int> pieceOf(static_cast<std::size_t>(tiles) * static_cast<std::size_t>(participants), -1);
    const auto slot = [&](int tile, int participant) {
        return static_cast<std::size_t>(tile) * static_cast<std::size_t>(participants)
               + static_cast<std::size_t>(participant);
    };
    for (std::size_t d = 0; d < domains.size(); ++d)
        if (int& first = pieceOf[slot(tileOf[d], domains[d].participant)]; first < 0)
            first = static_cast<int>(d);
    across.assign(domains.size(), {});
    for (std::size_t d = 0; d < domains.size(); ++d) {
        pd::Domain& domain = domains[d];
        std::size_t edges = 0;
        for (std::size_t k = 0; k < domain.polygon.size(); ++k) {
            const int o = openOf[firstEdge[d] + k];
            edges += o < 0 ? 1 : firstCut[static_cast<std::size_t>(o) + 1] - firstCut[static_cast<std::size_t>(o)];
        }
        std::vector<pd::Point> polygon;
        std::vector<int> neighbours, pieces;
        polygon.reserve(edges);
        neighbours.reserve(edges);
        pieces.reserve(edges);
        for (std::size_t k = 0; k < domain.polygon.size(); ++k) {
            const pd::Point& a = domain.polygon[k];
            const pd::Point& b = domain.polygon[(k + 1) % domain.polygon.size()];
            const int o = openOf[firstEdge[d] + k];
            if (o < 0) {
                polygon.push_back(a);
                const int neighbour = domain.neighbours[k];
                neighbours.push_back(neighbour);
                pieces.push_back(neighbour >= 0 && neighbour < participants ? pieceOf[slot(tileOf[d], neighbour)] : -1);
                continue;
            }
            for (std::size_t c = firstCut[static_cast<std::size_t>(o)]; c < firstCut[static_cast<std::size_t>(o) + 1];
                 ++c) {
                polygon.push_back({a.ph + cuts[c] * (b.ph - a.ph), a.e + cuts[c] * (b.e - a.e)});
                neighbours.push_back(beyond[c] < 0 ? -1 : domains[static_cast<std::size_t>(beyond[c])].participant);
                pieces.push_back(beyond[c]);
            }
        }
        across[d] = std::move(pieces);
        domain.neighbours = std::move(neighbours);
        domain.polygon = std::move(polygon);
    }
}

// Each grid point takes the least Φ among the forms of its own tile, a tie to the earlier
// row: every run of points of one tile in a column is filled from that tile's envelope, built
// from the forms whose pieces in the tile reach the column. A tuple of the grid without a
// combined tile (a sliver too thin to keep) takes all of its forms.
void fillLevelGrid(const PreparedSystem& system, const pd::PredominanceRequest& request, const TileGrid& tiles,
                   const std::vector<CombinedTile>& combined, const std::vector<std::vector<LinearForm>>& tileForms,
                   const std::vector<std::vector<pd::RegionSpan>>& tileSpans, double logActivity, pd::Grid& grid)
{
    const int n = request.gridN;
    std::vector<std::vector<LinearForm>> ownForms(tiles.tuples.size());
    std::vector<pd::ColumnEnvelope> envelopes;
    envelopes.reserve(tiles.tuples.size());
    for (std::size_t t = 0; t < tiles.tuples.size(); ++t) {
        const auto found = std::find_if(combined.begin(), combined.end(),
                                        [&](const CombinedTile& c) { return c.basis == tiles.tuples[t]; });
        if (found != combined.end()) {
            const auto c = static_cast<std::size_t>(found - combined.begin());
            envelopes.emplace_back(tileForms[c], tileSpans[c], request.window, n);
        } else {
            ownForms[t] = residualForms(system, tiles.tuples[t], logActivity, request.scale);
            envelopes.emplace_back(ownForms[t], std::vector<pd::RegionSpan>{}, request.window, n);
        }
    }
    grid.n = n;
    grid.cells.resize(tiles.cells.size());
    for (int i = 0; i < n; ++i) {
        const int* tile = tiles.cells.data() + static_cast<std::size_t>(i) * n;
        int* column = grid.cells.data() + static_cast<std::size_t>(i) * n;
        for (int j = 0; j < n;) {
            int end = j + 1;
            while (end < n && tile[end] == tile[j])
                ++end;
            envelopes[static_cast<std::size_t>(tile[j])].fillRows(i, j, end, column);
            j = end;
        }
    }
}

} // namespace

std::vector<LinearForm> basisForms(const PreparedSystem& system, std::size_t ligand, Scale scale)
{
    const pd::ScaleShift shift = shiftOf(system, scale);
    const double rt = rtOf(system);
    std::vector<LinearForm> forms;
    for (const BasisSpecies& b : system.basis[ligand])
        forms.push_back(pd::formationForm(basisGibbs(system, ligand, b, rt), b.oxygen, b.hydrogen,
                                          b.charge + 2.0 * b.oxygen - b.hydrogen, b.atoms, system.metal.gibbsWater, rt,
                                          shift));
    return forms;
}

std::vector<LinearForm> residualForms(const PreparedSystem& system, const std::vector<int>& basis, double logActivity,
                                      Scale scale)
{
    const pd::ScaleShift shift = shiftOf(system, scale);
    const double rt = rtOf(system);
    std::vector<double> gibbsOfBasis(basis.size());
    for (std::size_t l = 0; l < basis.size(); ++l)
        gibbsOfBasis[l] = basisGibbs(system, l, system.basis[l][static_cast<std::size_t>(basis[l])], rt);
    std::vector<LinearForm> forms;
    forms.reserve(system.metal.participants.size());
    for (std::size_t k = 0; k < system.metal.participants.size(); ++k) {
        const pd::Participant& p = system.metal.participants[k];
        const MetalSpecies& m = system.metalSpecies[k];
        double g = p.gibbs + (p.dissolved ? activityTerm(rt, logActivity, m.logGamma) : 0.0);
        double oxygen = p.oxygen, hydrogen = p.hydrogen, charge = p.formula.charge;
        for (std::size_t l = 0; l < basis.size(); ++l) {
            if (m.ligandAtoms[l] == 0.0)
                continue;
            const BasisSpecies& b = system.basis[l][static_cast<std::size_t>(basis[l])];
            const double nu = m.ligandAtoms[l] / b.atoms;
            g -= nu * gibbsOfBasis[l];
            oxygen -= nu * b.oxygen;
            hydrogen -= nu * b.hydrogen;
            charge -= nu * b.charge;
        }
        forms.push_back(pd::formationForm(g, oxygen, hydrogen, charge + 2.0 * oxygen - hydrogen, p.metalAtoms,
                                          system.metal.gibbsWater, rt, shift));
    }
    return forms;
}

Status computeSystem(const PreparedSystem& system, const SystemsRequest& request, SystemsResult& result)
{
    const pd::PredominanceRequest& map = request.map;
    if (Status s = pd::startResult(system.metal, map, result.map); !s)
        return s;
    // The metal's own forms at the first level are refused as a run without ligands refuses them.
    const double first = map.logActivities.front();
    const std::vector<LinearForm> own = pd::potentialForms(system.metal, first, map.scale);
    if (const int p = firstOverflowing(own, map.window, first); p >= 0)
        return Status::failure(speciesNamed(system, system.metalSpecies[static_cast<std::size_t>(p)].species) + ": "
                               + pd::checkFormsFinite({own[static_cast<std::size_t>(p)]}, map.window, first).message());

    // A log total far from 0 (or a Gibbs energy far out of range) overflows the basis species'
    // potentials: the tiles would come out empty and the map with no domain at all.
    for (std::size_t l = 0; l < system.basis.size(); ++l) {
        const std::vector<LinearForm> forms = basisForms(system, l, map.scale);
        if (const int k = firstOverflowing(forms, map.window, first); k >= 0) {
            const Ligand& ligand = system.input.ligands[l];
            return Status::failure(
                speciesNamed(system, system.basis[l][static_cast<std::size_t>(k)].species) + ": with the log total "
                + formatDouble(ligand.logTotal) + " of " + ligand.symbol
                + " its potential over this window is beyond the range of numbers; choose a log total nearer 0");
        }
    }

    const bool withGrid = map.gridN >= 2;
    std::vector<std::vector<pd::RegionSpan>> basisSpans(system.basis.size());
    result.tiles.assign(system.basis.size(), {});
    for (std::size_t l = 0; l < system.basis.size(); ++l)
        for (pd::Domain& d :
             pd::exactDomains(basisForms(system, l, map.scale), map.window, withGrid ? &basisSpans[l] : nullptr))
            result.tiles[l].push_back(Tile{d.participant, std::move(d.polygon)});
    result.combined = combinedTiles(system, map.window, map.scale, result.tiles);

    TileGrid tiles;
    if (withGrid && !system.basis.empty())
        tiles = tileGrid(system, map.window, map.scale, map.gridN, basisSpans);
    result.map.levels.resize(map.logActivities.size());
    result.pieceTiles.assign(map.logActivities.size(), {});
    result.pieceNeighbours.assign(map.logActivities.size(), {});
    std::vector<std::vector<LinearForm>> tileForms(result.combined.size());
    std::vector<std::vector<pd::RegionSpan>> tileSpans(result.combined.size());
    for (std::size_t k = 0; k < map.logActivities.size(); ++k) {
        pd::Level& level = result.map.levels[k];
        level.logActivity = map.logActivities[k];
        std::vector<std::pair<pd::Domain, int>> pieces;
        for (std::size_t t = 0; t < result.combined.size(); ++t) {
            tileForms[t] = residualForms(system, result.combined[t].basis, level.logActivity, map.scale);
            if (const int p = firstOverflowing(tileForms[t], map.window, level.logActivity); p >= 0)
                return Status::failure(
                    speciesNamed(system, system.metalSpecies[static_cast<std::size_t>(p)].species)
                    + ": at log a = " + formatDouble(level.logActivity)
                    + " its potential written with the ligands' basis species is beyond the range of numbers over "
                      "this window; choose a log total nearer 0, or a smaller window or level");
            for (pd::Domain& d : pd::exactDomainsIn(tileForms[t], result.combined[t].polygon, map.window,
                                                    withGrid ? &tileSpans[t] : nullptr))
                pieces.emplace_back(std::move(d), static_cast<int>(t));
        }
        // A species' pieces side by side, in participant order.
        std::stable_sort(pieces.begin(), pieces.end(),
                         [](const auto& a, const auto& b) { return a.first.participant < b.first.participant; });
        level.domains.clear();
        for (auto& [domain, tile] : pieces) {
            const pd::Participant& p = system.metal.participants[static_cast<std::size_t>(domain.participant)];
            domain.species = p.name;
            domain.dissolved = p.dissolved;
            if (map.labels)
                domain.label = pd::poleOfInaccessibility(domain.polygon, map.window);
            level.domains.push_back(std::move(domain));
            result.pieceTiles[k].push_back(tile);
        }
        if (!system.basis.empty())
            linkPieces(level.domains, result.pieceTiles[k], map.window, result.pieceNeighbours[k]);
        if (!withGrid)
            level.grid = pd::Grid{};
        else if (system.basis.empty())
            pd::fillPredominanceGrid(tileForms.front(), tileSpans.front(), map.window, map.gridN, level.grid);
        else
            fillLevelGrid(system, map, tiles, result.combined, tileForms, tileSpans, level.logActivity, level.grid);
    }
    return Status::success();
}

} // namespace velmora::systems
