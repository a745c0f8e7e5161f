#include "diagram/predominance/reference_electrodes.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "diagram/predominance/predominance.h"
#include "workspace/field_reader.h"
#include "workspace/number_text.h"

namespace velmora::predominance {

namespace {

double kelvinOf(double temperatureC)
{
    return temperatureC + codata::zeroCelsiusK;
}

double rtOverF(double temperatureC)
{
    return codata::gasConstant * kelvinOf(temperatureC) / codata::faraday;
}

// Saturated calomel electrode against the standard hydrogen electrode, t in °C:
// 0.2412 - 6.61e-4 (t - 25) - 1.75e-6 (t - 25)^2 - 9.0e-10 (t - 25)^3 V (Sawyer, Sobkowiak
// and Roberts, Electrochemistry for Chemists, 2nd ed., Wiley 1995, ch. 5, the calomel
// electrode's temperature polynomial). It agrees within 1.1 mV from 0 to 100 °C with the
// calomel cell built from CODATA values on the saturated KCl below (the tests check it).
double saturatedCalomel(double t)
{
    const double d = t - 25.0;
    return 0.2412 - 6.61e-4 * d - 1.75e-6 * d * d - 9.0e-10 * d * d * d;
}

// The temperature function of Moller (Geochim. Cosmochim. Acta 52, 821, 1988, eq. 13) that
// Greenberg and Moller (Geochim. Cosmochim. Acta 53, 2503, 1989, eq. 3) use for every
// parameter, T in K: a1 + a2 T + a3/T + a4 ln T + a5/(T - 263) + a6 T^2 + a7/(680 - T)
// + a8/(T - 227).
double mollerFunction(double t, const double (&a)[8])
{
    return a[0] + a[1] * t + a[2] / t + a[3] * std::log(t) + a[4] / (t - 263.0) + a[5] * t * t + a[6] / (680.0 - t)
           + a[7] / (t - 227.0);
}

// Debye-Hückel slope for the osmotic coefficient, kg^1/2 mol^-1/2 (Moller 1988, table 1;
// 0.3915 at 25 °C), 0 to 300 °C.
constexpr double osmoticSlope[8] = {3.36901532e-1, -6.32100430e-4, 9.14252359e0, -1.35143986e-2,
                                    2.26089488e-3, 1.92118597e-6,  4.52586464e1, 0.0};
// Pitzer parameters of KCl(aq), 0 to 250 °C (Greenberg and Moller 1989): β0, β1, Cφ.
constexpr double kclBeta0[8] = {2.67375563e1, 1.00721050e-2,  -7.58485453e2, -4.70624175e0,
                                0.0,          -3.75994338e-6, 0.0,           0.0};
constexpr double kclBeta1[8] = {-7.41559626e0, 0.0, 3.22892989e2, 1.16438557e0, 0.0, 0.0, 0.0, -5.94578140e0};
constexpr double kclCphi[8] = {-3.30531334e0, -1.29807848e-3, 9.12712100e1, 5.86450181e-1,
                               0.0,           4.95713573e-7,  0.0,          0.0};
constexpr double pitzerB = 1.2;     // kg^1/2 mol^-1/2, Pitzer's b
constexpr double pitzerAlpha = 2.0; // kg^1/2 mol^-1/2, α1 of a 1:1 salt

// log K of KCl(s) = K+ + Cl-, T in K, as PHREEQC 3's llnl.dat (thermo.com.V8.R6.230) writes it
// for Sylvite, 0 to 300 °C: A1 + A2 T + A3/T + A4 log10 T + A5/T^2.
double llnlSylviteLogK(double t)
{
    return -8.1204e1 - 3.3074e-2 * t + 8.2819e2 / t + 3.6014e1 * std::log10(t) + 1.2947e1 / (t * t);
}
// log K of sylvite at 25 °C in the Pitzer model (PHREEQC 3's pitzer.dat, Sylvite log_k
// 0.900): the value that fits KCl's solubility with these activity coefficients. llnl.dat's
// own 0.8459 belongs to its B-dot model and would put the saturated molality 7 % low.
constexpr double pitzerSylviteLogK25 = 0.900;

// CRC Handbook, "Concentrative properties of aqueous solutions", KCl at 20 °C: density
// 1.0633 g/cm3 at 10 % and 1.1328 g/cm3 at 20 % by mass (as the Engineering ToolBox,
// "Density of aqueous solutions of inorganic chlorides", lists them).
constexpr double kclDensityAt10Percent = 1.0633;
constexpr double kclDensityAt20Percent = 1.1328;
constexpr double kclMolarMass = 74.551; // g/mol, IUPAC 2013 atomic weights
// Ag/AgCl and calomel fillings are aqueous electrodes at ambient pressure: the checks below
// reach 100 °C, where the fillings boil soon after.
constexpr TemperatureSpan filledSpan{0.0, 100.0};
constexpr TemperatureSpan hydrogenSpan{0.0, 250.0};

struct PitzerParameters {
    double beta0 = 0.0;
    double beta1 = 0.0;
    double cphi = 0.0;
};

// Pitzer's equations for a 1:1 salt at molality m: the mean activity coefficient and the
// osmotic coefficient (Pitzer and Mayorga, J. Phys. Chem. 77, 268, 1973, eqs. 13 and 16 with
// b = 1.2, α = 2), with Moller's slope at T (K).
SaltActivity oneOneSalt(const PitzerParameters& p, double m, double t)
{
    const double slope = mollerFunction(t, osmoticSlope);
    const double root = std::sqrt(m);
    const double x = pitzerAlpha * root;
    const double bGamma =
        x > 0.0 ? 2.0 * p.beta0 + 2.0 * p.beta1 / (x * x) * (1.0 - (1.0 + x - x * x / 2.0) * std::exp(-x)) : 0.0;
    const double lnGamma = -slope * (root / (1.0 + pitzerB * root) + 2.0 / pitzerB * std::log1p(pitzerB * root))
                           + m * bGamma + 1.5 * m * m * p.cphi;
    const double osmotic =
        1.0 - slope * root / (1.0 + pitzerB * root) + m * (p.beta0 + p.beta1 * std::exp(-x)) + m * m * p.cphi;
    return {std::exp(lnGamma), osmotic};
}

// NaOH(aq), 25 to 250 °C (Pabalan and Pitzer, Geochim. Cosmochim. Acta 51, 2429, 1987), T in
// K and P in bar: q1 + q2 P + q3/T + q4 P/T + q5 ln T + q6 T + q7 T P + q8 T^2 + q9 T^2 P
// + q10/(T - 227) + q11/(647 - T) + q12 P/(647 - T), for β0, β1 and Cφ.
double pabalanPitzer(double t, const double (&q)[12])
{
    const double p = 1.01325; // bar: the fillings stand at ambient pressure
    return q[0] + q[1] * p + q[2] / t + q[3] * p / t + q[4] * std::log(t) + q[5] * t + q[6] * t * p + q[7] * t * t
           + q[8] * t * t * p + q[9] / (t - 227.0) + q[10] / (647.0 - t) + q[11] * p / (647.0 - t);
}
constexpr double naohBeta0[12] = {2.7682478e2,   -2.8131778e-3, -7.3755443e3, 3.7012540e-1,
                                  -4.9359970e1,  1.0945106e-1,  7.1788733e-6, -4.0218506e-5,
                                  -5.8847404e-9, 1.1931122e1,   2.4824963e0,  -4.8217410e-3};
constexpr double naohBeta1[12] = {4.6286977e2, 0.0,           -1.0294181e4, 0.0, -8.5960581e1, 2.3905969e-1,
                                  0.0,         -1.0795894e-4, 0.0,          0.0, 0.0,          0.0};
constexpr double naohCphi[12] = {-1.6686897e1,  4.0534778e-4,  4.5364961e2,   -5.1714017e-2,
                                 2.9680772e0,   -6.5161667e-3, -1.0553037e-6, 2.3765786e-6,
                                 8.9893405e-10, -6.8923899e-1, -8.1156286e-2, 0.0};
// Below 25 °C, where Pabalan and Pitzer's fit starts, their 25 °C values carried down with the
// first temperature derivatives of Silvester and Pitzer (J. Solution Chem. 7, 327, 1978, table
// I; as PHREEQC 3's pitzer.dat carries them): dβ0/dT 7.00e-4, dβ1/dT 1.34e-4, dCφ/dT
// -18.94e-5 per K.
constexpr PitzerParameters naohSlopeBelow25{7.00e-4, 1.34e-4, -18.94e-5};
// KOH(aq), 0 to 120 °C: THEREDA's evaluation (reference VOI2020; THEREDA_2020_PHRQ.dat as
// PHREEQC 3 distributes it), T in K: a0 + a1 (1/T - 1/298.15) + a2 ln(T/298.15) + a3 (T -
// 298.15), for β0, β1 and Cφ.
double theredaFunction(double t, const double (&a)[4])
{
    const double r = codata::referenceK;
    return a[0] + a[1] * (1.0 / t - 1.0 / r) + a[2] * std::log(t / r) + a[3] * (t - r);
}
constexpr double kohBeta0[4] = {0.13733900526985, 147.00940705996, 0.0, 0.00078787849058873};
constexpr double kohBeta1[4] = {0.33487971107695, -2151.130770341, 0.0, -0.017131182753022};
constexpr double kohCphi[4] = {0.001788662588501, -22.315984605208, 0.0, -0.00020221458776836};

// log Kw, H2O = H+ + OH-, T in K, 0 to 200 °C: PHREEQC 3's pitzer.dat fit to Bandura and Lvov
// (J. Phys. Chem. Ref. Data 35, 15, 2006), A1 + A2 T + A3/T + A4 log10 T + A6 T^2.
double waterLogKAt(double t)
{
    return 293.29227 + 0.1360833 * t - 10576.913 / t - 123.73158 * std::log10(t) - 6.996455e-5 * t * t;
}

// HgO(red) + H2 = Hg(l) + H2O(l) from CODATA key values (Cox, Wagman and Medvedev, CODATA Key
// Values for Thermodynamics, 1989): ΔfH HgO -90.79, H2O(l) -285.830 kJ/mol; S HgO 70.25,
// Hg(l) 75.90, H2O(l) 69.95, H2(g) 130.680 J/(mol K); and ΔCp from the heat capacities of the
// NBS tables (Wagman et al., J. Phys. Chem. Ref. Data 11, suppl. 2, 1982): Hg(l) 27.983, H2O(l)
// 75.291, HgO 44.06, H2 28.824 J/(mol K), taken constant.
constexpr double mercuryOxideDeltaH = -285.830e3 + 90.79e3;
constexpr double mercuryOxideDeltaS = 75.90 + 69.95 - 70.25 - 130.680;
constexpr double mercuryOxideDeltaCp = 27.983 + 75.291 - 44.06 - 28.824;

// Densities of the hydroxide solutions, g/cm3, at 5 % by mass, with that of water beside:
// NaOH 1.0538 at 20 °C (CRC Handbook, "Concentrative properties of aqueous solutions", as the
// Engineering ToolBox lists it; water 0.99820); KOH 1.045 at 18 °C (Poradnik
// fizykochemiczny, WNT Warsaw 1974, as the Cracow University of Technology's table lists it;
// water 0.9986). Linear in mass % between: up to 1 mol/L the molality moves by 0.7 % at most
// from c/ρ(water), 0.2 mV.
struct HydroxideDensity {
    double molarMass; // g/mol
    double water;
    double atFivePercent;
};
constexpr HydroxideDensity naohDensity{39.997, 0.99820, 1.0538};
constexpr HydroxideDensity kohDensity{56.106, 0.9986, 1.045};

std::string lowered(std::string_view text)
{
    std::string out;
    bool space = false;
    for (char c : text) {
        if (c == ' ' || c == '\t') {
            space = !out.empty();
            continue;
        }
        if (space)
            out += ' ';
        space = false;
        out += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    }
    return out;
}

constexpr const char* names = "SHE, RHE, SCE, Ag/AgCl sat. KCl, Ag/AgCl 3.5 M KCl or Hg/HgO 1 M KOH (or NaOH)";

} // namespace

double potassiumChlorideActivityCoefficient(double molality, double temperatureC)
{
    const double t = kelvinOf(temperatureC);
    return oneOneSalt({mollerFunction(t, kclBeta0), mollerFunction(t, kclBeta1), mollerFunction(t, kclCphi)}, molality,
                      t)
        .gamma;
}

double sylviteLogK(double temperatureC)
{
    return pitzerSylviteLogK25 + llnlSylviteLogK(kelvinOf(temperatureC)) - llnlSylviteLogK(codata::referenceK);
}

double potassiumChloride3p5MolarMolality()
{
    // Density linear in mass % through the two table points, solved for c = 3.5 mol/L
    // (about 22.7 %, just past the table's 20 %; 0.002 g/cm3 of density moves E by 0.06 mV).
    const double slope = (kclDensityAt20Percent - kclDensityAt10Percent) / 10.0;
    double percent = 20.0;
    for (int k = 0; k < 50; ++k) {
        const double density = kclDensityAt10Percent + slope * (percent - 10.0);
        percent = 3.5 * kclMolarMass / (10.0 * density);
    }
    return percent / (100.0 - percent) / kclMolarMass * 1000.0;
}

double hydroxideMolality(Hydroxide hydroxide, double molarity)
{
    const HydroxideDensity& d = hydroxide == Hydroxide::Sodium ? naohDensity : kohDensity;
    const double slope = (d.atFivePercent - d.water) / 5.0;
    double percent = molarity * d.molarMass / (10.0 * d.water);
    for (int k = 0; k < 50; ++k)
        percent = molarity * d.molarMass / (10.0 * (d.water + slope * percent));
    return percent / (100.0 - percent) / d.molarMass * 1000.0;
}

SaltActivity hydroxideActivity(Hydroxide hydroxide, double molality, double temperatureC)
{
    const double t = kelvinOf(temperatureC);
    if (hydroxide == Hydroxide::Potassium)
        return oneOneSalt({theredaFunction(t, kohBeta0), theredaFunction(t, kohBeta1), theredaFunction(t, kohCphi)},
                          molality, t);
    const double from = std::max(t, codata::referenceK);
    PitzerParameters p{pabalanPitzer(from, naohBeta0), pabalanPitzer(from, naohBeta1), pabalanPitzer(from, naohCphi)};
    if (t < codata::referenceK) {
        const double d = t - codata::referenceK;
        p = {p.beta0 + d * naohSlopeBelow25.beta0, p.beta1 + d * naohSlopeBelow25.beta1,
             p.cphi + d * naohSlopeBelow25.cphi};
    }
    return oneOneSalt(p, molality, t);
}

double mercuryOxideAcidPotential(double temperatureC)
{
    const double t = kelvinOf(temperatureC);
    const double t0 = codata::referenceK;
    const double g = mercuryOxideDeltaH + mercuryOxideDeltaCp * (t - t0)
                     - t * (mercuryOxideDeltaS + mercuryOxideDeltaCp * std::log(t / t0));
    return -g / (2.0 * codata::faraday);
}

double waterLogK(double temperatureC)
{
    return waterLogKAt(kelvinOf(temperatureC));
}

namespace {

constexpr double waterMolarMass = 0.018015268; // kg/mol (IAPWS-95)

// "1 m koh", "1m koh", "0.1 mol/l naoh" after "hg/hgo ".
bool hydroxideFilling(std::string text, ReferenceElectrode& electrode)
{
    std::size_t space = text.find(' ');
    if (space == std::string::npos)
        return false;
    if (space > 1 && text[space - 1] == 'm' && text[space - 2] >= '0' && text[space - 2] <= '9') {
        text.insert(space - 1, " ");
        ++space;
        space = text.rfind(' ', space - 1);
    }
    double molarity = 0.0;
    if (!parseNumber(text.substr(0, space), molarity) || !std::isfinite(molarity))
        return false;
    const std::string rest = text.substr(space + 1);
    Hydroxide hydroxide = Hydroxide::Sodium;
    if (rest == "m naoh" || rest == "mol/l naoh")
        hydroxide = Hydroxide::Sodium;
    else if (rest == "m koh" || rest == "mol/l koh")
        hydroxide = Hydroxide::Potassium;
    else
        return false;
    electrode = {Electrode::MercuryOxide, hydroxide, molarity};
    return true;
}

} // namespace

bool electrodeFromName(const std::string& name, ReferenceElectrode& electrode, std::string& why)
{
    const std::string n = lowered(name);
    struct Spelling {
        const char* text;
        Electrode electrode;
    };
    static const Spelling spellings[] = {
        {"she", Electrode::She},
        {"she-t", Electrode::She},
        {"rhe", Electrode::Rhe},
        {"sce", Electrode::Sce},
        {"ag/agcl sat. kcl", Electrode::SilverChlorideSaturated},
        {"ag/agcl sat kcl", Electrode::SilverChlorideSaturated},
        {"ag/agcl saturated kcl", Electrode::SilverChlorideSaturated},
        {"ag/agcl 3.5 m kcl", Electrode::SilverChloride3p5MolarKcl},
        {"ag/agcl 3.5 mol/l kcl", Electrode::SilverChloride3p5MolarKcl},
    };
    for (const Spelling& s : spellings)
        if (n == s.text) {
            electrode = ReferenceElectrode{s.electrode};
            return true;
        }
    const std::string mercury = "hg/hgo ";
    if (n.rfind(mercury, 0) == 0 && hydroxideFilling(n.substr(mercury.size()), electrode)) {
        if (electrode.molarity >= kHydroxideMolarityLow && electrode.molarity <= kHydroxideMolarityHigh)
            return true;
        why = "the electrode " + quotedField(name) + " names a molarity outside 0.01 to 1 mol/L";
        return false;
    }
    if (n.rfind("ag/agcl", 0) == 0)
        why = "the electrode " + quotedField(name)
              + " names no filling known here; write Ag/AgCl sat. KCl or Ag/AgCl 3.5 M KCl";
    else if (n.rfind("hg/hgo", 0) == 0)
        why = "the electrode " + quotedField(name)
              + " names no filling known here; write its molarity and hydroxide, as Hg/HgO 1 M KOH or Hg/HgO 0.1 M "
                "NaOH";
    else if (n.rfind("cu/cuso4", 0) == 0 || n == "cse")
        why = "the electrode " + quotedField(name) + " has no cited potential over temperature here yet; give the "
              + "potential against " + names;
    else
        why = "unknown electrode " + quotedField(name) + "; " + names;
    return false;
}

std::string electrodeName(const ReferenceElectrode& electrode)
{
    switch (electrode.kind) {
    case Electrode::Rhe:
        return "RHE";
    case Electrode::Sce:
        return "SCE";
    case Electrode::SilverChlorideSaturated:
        return "Ag/AgCl sat. KCl";
    case Electrode::SilverChloride3p5MolarKcl:
        return "Ag/AgCl 3.5 M KCl";
    case Electrode::MercuryOxide:
        return "Hg/HgO " + formatDouble(electrode.molarity) + " M "
               + (electrode.hydroxide == Hydroxide::Sodium ? "NaOH" : "KOH");
    case Electrode::She:
        break;
    }
    return "SHE";
}

TemperatureSpan electrodeSpan(const ReferenceElectrode& electrode)
{
    switch (electrode.kind) {
    case Electrode::MercuryOxide:
    case Electrode::Sce:
    case Electrode::SilverChlorideSaturated:
    case Electrode::SilverChloride3p5MolarKcl:
        return filledSpan;
    case Electrode::She:
    case Electrode::Rhe:
        break;
    }
    return hydrogenSpan;
}

double electrodePotential(const ReferenceElectrode& electrode, double temperatureC, double ph)
{
    const double rtf = rtOverF(temperatureC);
    switch (electrode.kind) {
    case Electrode::Rhe:
        return -codata::ln10 * rtf * ph;
    case Electrode::Sce:
        return saturatedCalomel(temperatureC);
    case Electrode::SilverChlorideSaturated:
        // AgCl + e = Ag + Cl-, a(Cl-) = m·γ±(KCl) (MacInnes): in saturated KCl a(K+)·a(Cl-) = K.
        return silverChlorideStandardPotential(temperatureC) - rtf * codata::ln10 * sylviteLogK(temperatureC) / 2.0;
    case Electrode::SilverChloride3p5MolarKcl: {
        const double m = potassiumChloride3p5MolarMolality();
        return silverChlorideStandardPotential(temperatureC)
               - rtf * std::log(m * potassiumChlorideActivityCoefficient(m, temperatureC));
    }
    case Electrode::MercuryOxide: {
        // HgO + H2O + 2e = Hg + 2 OH-: the acid couple with a(H+) = Kw·a(H2O)/a(OH-), a(OH-) =
        // m·γ± and ln a(H2O) = -2·m·φ·M(H2O).
        const double m = hydroxideMolality(electrode.hydroxide, electrode.molarity);
        const SaltActivity a = hydroxideActivity(electrode.hydroxide, m, temperatureC);
        const double lnWater = -2.0 * m * a.osmotic * waterMolarMass;
        return mercuryOxideAcidPotential(temperatureC) + rtf * codata::ln10 * waterLogK(temperatureC)
               - rtf * std::log(m * a.gamma) + rtf * lnWater / 2.0;
    }
    case Electrode::She:
        break;
    }
    return 0.0;
}

} // namespace velmora::predominance
