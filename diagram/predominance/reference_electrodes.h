#pragma once

#include <string>

namespace velmora::predominance {

// The reference electrodes a measured potential may be given against.
enum class Electrode {
    She,
    Rhe,
    Sce,                       // saturated calomel
    SilverChlorideSaturated,   // Ag/AgCl in saturated KCl
    SilverChloride3p5MolarKcl, // Ag/AgCl in 3.5 mol/L KCl
    MercuryOxide               // Hg/HgO in KOH or NaOH of a named molarity
};

enum class Hydroxide { Sodium, Potassium };

struct ReferenceElectrode {
    Electrode kind = Electrode::She;
    Hydroxide hydroxide = Hydroxide::Sodium; // Hg/HgO only
    double molarity = 0.0;                   // Hg/HgO only: of its hydroxide, mol/L
};

// The molarities of an Hg/HgO filling, mol/L.
inline constexpr double kHydroxideMolarityLow = 0.01;
inline constexpr double kHydroxideMolarityHigh = 1.0;

// Recognises an electrode's name, case and spacing aside: "SHE", "RHE", "SCE",
// "Ag/AgCl sat. KCl" (or "sat KCl", "saturated KCl"), "Ag/AgCl 3.5 M KCl" (or
// "3.5 mol/L KCl"), "Hg/HgO 1 M KOH" or "Hg/HgO 0.1 M NaOH" (any molarity from 0.01 to
// 1, "M" or "mol/L"). False for any other name, with the reason in why.
bool electrodeFromName(const std::string& name, ReferenceElectrode& electrode, std::string& why);

// The name the program writes for the electrode.
std::string electrodeName(const ReferenceElectrode& electrode);

// The temperatures, °C, over which the electrode's potential is known here.
struct TemperatureSpan {
    double lowC = 0.0;
    double highC = 0.0;
};
TemperatureSpan electrodeSpan(const ReferenceElectrode& electrode);

// The electrode's potential on the hydrogen electrode of the same temperature (the she-t
// scale), V, at temperatureC and, for RHE, the solution's pH.
double electrodePotential(const ReferenceElectrode& electrode, double temperatureC, double ph);

// The potassium chloride fillings, exposed for the checks against published values.
// Mean activity coefficient of KCl(aq) at molality (mol/kg) and temperatureC.
double potassiumChlorideActivityCoefficient(double molality, double temperatureC);
// log10 of the solubility product of KCl(s) (sylvite) at temperatureC.
double sylviteLogK(double temperatureC);
// Molality of a 3.5 mol/L KCl filling.
double potassiumChloride3p5MolarMolality();
// Hg/HgO: the molality of a hydroxide filling of molarity (mol/L), its mean activity
// coefficient and osmotic coefficient at temperatureC, and HgO + 2 H+ + 2 e = Hg + H2O's
// standard potential on the hydrogen electrode of the same temperature, V.
double hydroxideMolality(Hydroxide hydroxide, double molarity);
struct SaltActivity {
    double gamma = 1.0;
    double osmotic = 1.0;
};
SaltActivity hydroxideActivity(Hydroxide hydroxide, double molality, double temperatureC);
double mercuryOxideAcidPotential(double temperatureC);
// log10 Kw, H2O = H+ + OH-, at temperatureC.
double waterLogK(double temperatureC);

} // namespace velmora::predominance
