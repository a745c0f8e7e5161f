#pragma once

#include <QWidget>

#include <functional>
#include <string>
#include <vector>

#include "chart/map/system_source.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QListWidget;
class QSettings;
class QSlider;
class QVBoxLayout;

namespace velmora {

// A salt preset of the panel, with its composition and where it comes from.
struct SaltPreset {
    const char* name;
    double ionicStrength;  // mol/kg
    double logChloride;    // log10 of the chloride total, mol/kg; NaN: leaves chlorine as it is
    const char* described; // the composition and its source
};
const std::vector<SaltPreset>& saltPresets();

// A metal's choice kept between sessions, under its catalogue prefix and, for a metal with
// conditions, the condition ("wet", "dry", "superdry"; empty for a one-condition metal).
void saveSystemChoice(QSettings& settings, const std::string& metal, const std::string& condition,
                      const map::SystemChoice& choice);
// The kept choice, of the ligands offered only. A condition with nothing kept yet takes the
// metal's choice kept without a condition; the default is the metal alone in pure water.
map::SystemChoice loadSystemChoice(QSettings& settings, const std::string& metal, const std::string& condition,
                                   const std::vector<map::LigandOffer>& offers);

// The system panel beside the map: a check box per ligand with its log total (spin box and
// slider), the ionic strength with presets, the activity model, the solubility contours and
// the species to leave out. Every change goes to onChanged at once and is kept per metal and
// condition.
class SystemPanel : public QWidget {
public:
    explicit SystemPanel(QWidget* parent = nullptr);

    // Another metal or condition: its ligands, and its kept choice restored (onChanged called with it).
    void showMetal(const std::string& metal, const std::string& condition, const std::vector<map::LigandOffer>& offers);
    // No metal with ligands: the controls are disabled and say why.
    void showNothing(const QString& why);
    const map::SystemChoice& choice() const { return choice_; }

    std::function<void(const map::SystemChoice&)> onChanged;
    // The species a choice's system holds, for the list of those to leave out.
    std::function<std::vector<std::string>(const map::SystemChoice&)> speciesOf;

private:
    struct LigandRow {
        map::LigandOffer offer;
        QCheckBox* on = nullptr;
        QDoubleSpinBox* total = nullptr;
        QSlider* slider = nullptr;
    };
    void buildLigandRows(const std::vector<map::LigandOffer>& offers);
    void showChoice();
    void refreshSpecies();
    void refreshPresets();
    void readControls();
    void choosePreset(int index);
    void changed();

    std::string metal_;
    std::string condition_;
    map::SystemChoice choice_;
    bool filling_ = false;
    QWidget* ligandBox_ = nullptr;
    QVBoxLayout* ligandLayout_ = nullptr;
    std::vector<LigandRow> rows_;
    QLabel* note_ = nullptr;
    QComboBox* preset_ = nullptr;
    QLabel* presetText_ = nullptr;
    QDoubleSpinBox* ionicStrength_ = nullptr;
    QComboBox* model_ = nullptr;
    QCheckBox* solubility_ = nullptr;
    QDoubleSpinBox* criterion_ = nullptr;
    QListWidget* species_ = nullptr;
};

} // namespace velmora
