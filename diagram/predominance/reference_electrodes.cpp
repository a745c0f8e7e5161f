#include "diagram/predominance/reference_electrodes.h"

#include <cmath>
#include <string_view>

#include "diagram/predominance/predominance.h"
#include "workspace/field_reader.h"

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
// electrode's temperature polynomial).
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

constexpr const char* names = "SHE, RHE, SCE, Ag/AgCl sat. KCl or Ag/AgCl 3.5 M KCl";

} // namespace

double potassiumChlorideActivityCoefficient(double molality, double temperatureC)
{
    const double t = kelvinOf(temperatureC);
    const double root = std::sqrt(molality);
    const double debyeHuckel =
        -mollerFunction(t, osmoticSlope) * (root / (1.0 + pitzerB * root) + 2.0 / pitzerB * std::log1p(pitzerB * root));
    const double x = pitzerAlpha * root;
    const double beta1 = mollerFunction(t, kclBeta1);
    const double b = x > 0.0 ? 2.0 * mollerFunction(t, kclBeta0)
                                   + 2.0 * beta1 / (x * x) * (1.0 - (1.0 + x - x * x / 2.0) * std::exp(-x))
                             : 0.0;
    return std::exp(debyeHuckel + molality * b + 1.5 * molality * molality * mollerFunction(t, kclCphi));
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

bool electrodeFromName(const std::string& name, Electrode& electrode, std::string& why)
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
            electrode = s.electrode;
            return true;
        }
    if (n.rfind("ag/agcl", 0) == 0)
        why = "the electrode " + quotedField(name)
              + " names no filling known here; write Ag/AgCl sat. KCl or Ag/AgCl 3.5 M KCl";
    else if (n.rfind("cu/cuso4", 0) == 0 || n.rfind("hg/hgo", 0) == 0)
        why = "the electrode " + quotedField(name) + " has no cited potential over temperature here yet; give the "
              + "potential against " + names;
    else
        why = "unknown electrode " + quotedField(name) + "; " + names;
    return false;
}

const char* electrodeName(Electrode electrode)
{
    switch (electrode) {
    case Electrode::Rhe:
        return "RHE";
    case Electrode::Sce:
        return "SCE";
    case Electrode::SilverChlorideSaturated:
        return "Ag/AgCl sat. KCl";
    case Electrode::SilverChloride3p5MolarKcl:
        return "Ag/AgCl 3.5 M KCl";
    case Electrode::She:
        break;
    }
    return "SHE";
}

TemperatureSpan electrodeSpan(Electrode electrode)
{
    switch (electrode) {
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

double electrodePotential(Electrode electrode, double temperatureC, double ph)
{
    switch (electrode) {
    case Electrode::Rhe:
        return -codata::ln10 * rtOverF(temperatureC) * ph;
    case Electrode::Sce:
        return saturatedCalomel(temperatureC);
    case Electrode::SilverChlorideSaturated:
        // AgCl + e = Ag + Cl-, a(Cl-) = m·γ±(KCl) (MacInnes): in saturated KCl a(K+)·a(Cl-) = K.
        return silverChlorideStandardPotential(temperatureC)
               - rtOverF(temperatureC) * codata::ln10 * sylviteLogK(temperatureC) / 2.0;
    case Electrode::SilverChloride3p5MolarKcl: {
        const double m = potassiumChloride3p5MolarMolality();
        return silverChlorideStandardPotential(temperatureC)
               - rtOverF(temperatureC) * std::log(m * potassiumChlorideActivityCoefficient(m, temperatureC));
    }
    case Electrode::She:
        break;
    }
    return 0.0;
}

} // namespace velmora::predominance
