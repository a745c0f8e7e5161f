#pragma once

#include <string>

namespace velmora::predominance {

// The reference electrodes a measured potential may be given against.
enum class Electrode {
    She,
    Rhe,
    Sce,                      // saturated calomel
    SilverChlorideSaturated,  // Ag/AgCl in saturated KCl
    SilverChloride3p5MolarKcl // Ag/AgCl in 3.5 mol/L KCl
};

// Recognises an electrode's name, case and spacing aside: "SHE", "RHE", "SCE",
// "Ag/AgCl sat. KCl" (or "sat KCl", "saturated KCl"), "Ag/AgCl 3.5 M KCl" (or
// "3.5 mol/L KCl"). False for any other name, with the reason in why.
bool electrodeFromName(const std::string& name, Electrode& electrode, std::string& why);

// The name the program writes for the electrode.
const char* electrodeName(Electrode electrode);

// The temperatures, °C, over which the electrode's potential is known here.
struct TemperatureSpan {
    double lowC = 0.0;
    double highC = 0.0;
};
TemperatureSpan electrodeSpan(Electrode electrode);

// The electrode's potential on the hydrogen electrode of the same temperature (the she-t
// scale), V, at temperatureC and, for RHE, the solution's pH.
double electrodePotential(Electrode electrode, double temperatureC, double ph);

// The potassium chloride fillings, exposed for the checks against published values.
// Mean activity coefficient of KCl(aq) at molality (mol/kg) and temperatureC.
double potassiumChlorideActivityCoefficient(double molality, double temperatureC);
// log10 of the solubility product of KCl(s) (sylvite) at temperatureC.
double sylviteLogK(double temperatureC);
// Molality of a 3.5 mol/L KCl filling.
double potassiumChloride3p5MolarMolality();

} // namespace velmora::predominance
