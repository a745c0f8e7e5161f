#include "chart/window/system_panel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QSettings>
#include <QSlider>
#include <QStandardItemModel>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <limits>

namespace velmora {

namespace {

constexpr double kLowestTotal = -8.0;
constexpr double kHighestTotal = 1.0;
constexpr int kSliderSteps = 100; // per unit of log total
constexpr double kDefaultTotal = -3.0;
constexpr double kLowestCriterion = -10.0;
constexpr double kHighestCriterion = 0.0;

QString metalGroup(const std::string& metal)
{
    return QStringLiteral("system/") + QString::fromStdString(metal);
}

QString conditionGroup(const std::string& metal, const std::string& condition)
{
    return condition.empty() ? metalGroup(metal) : metalGroup(metal) + '/' + QString::fromStdString(condition);
}

bool holdsValues(QSettings& settings, const QString& group)
{
    settings.beginGroup(group);
    const bool any = !settings.allKeys().isEmpty();
    settings.endGroup();
    return any;
}

QString modelKey(systems::ActivityModel model)
{
    return model == systems::ActivityModel::Davies ? QStringLiteral("davies") : QStringLiteral("bdot");
}

const char* const kDaviesLimitTip = "The Davies equation holds up to I = 0.5 mol/kg: choose B-dot for this salt.";

} // namespace

const std::vector<SaltPreset>& saltPresets()
{
    static const std::vector<SaltPreset> presets{
        {"pure water", 0.0, std::numeric_limits<double>::quiet_NaN(), "No salt: I = 0, ideal activities."},
        {"0.1 mol/kg NaCl", 0.1, -1.0,
         "Na\u207a 0.1 and Cl\u207b 0.1 mol/kg: I = 0.1 mol/kg, chloride total 10^\u22121."},
        {"seawater", 0.72, -0.26,
         "Seawater of salinity 35: Cl\u207b 0.546 mol/kg and I = 0.72 mol/kg = 19.924 S/(1000 \u2212 1.005 S) "
         "(DOE, Handbook of methods for the analysis of the various parameters of the carbon dioxide system in "
         "sea water, version 2, 1994, ch. 5)."},
    };
    return presets;
}

void saveSystemChoice(QSettings& settings, const std::string& metal, const std::string& condition,
                      const map::SystemChoice& choice)
{
    const QString group = conditionGroup(metal, condition);
    const auto keyOf = [&](const QString& rest) { return group + '/' + rest; };
    settings.remove(keyOf(QStringLiteral("ligands")));
    for (const systems::Ligand& ligand : choice.ligands)
        settings.setValue(keyOf(QStringLiteral("ligands/") + QString::fromStdString(ligand.symbol)), ligand.logTotal);
    settings.setValue(keyOf(QStringLiteral("ionicStrength")), choice.ionicStrength);
    settings.setValue(keyOf(QStringLiteral("model")), modelKey(choice.model));
    settings.setValue(keyOf(QStringLiteral("solubility")), choice.solubility);
    settings.setValue(keyOf(QStringLiteral("criterion")), choice.criterion);
    QStringList without;
    for (const std::string& name : choice.without)
        without << QString::fromStdString(name);
    settings.setValue(keyOf(QStringLiteral("without")), without);
}

map::SystemChoice loadSystemChoice(QSettings& settings, const std::string& metal, const std::string& condition,
                                   const std::vector<map::LigandOffer>& offers)
{
    // A condition not chosen for yet starts from the metal's own choice, as earlier versions
    // kept it for all its conditions together.
    QString group = conditionGroup(metal, condition);
    if (!holdsValues(settings, group))
        group = metalGroup(metal);
    const auto keyOf = [&](const QString& rest) { return group + '/' + rest; };
    map::SystemChoice choice;
    for (const map::LigandOffer& offer : offers) {
        const QVariant total = settings.value(keyOf(QStringLiteral("ligands/") + QString::fromStdString(offer.symbol)));
        bool ok = false;
        const double value = total.toDouble(&ok);
        if (total.isValid() && ok && std::isfinite(value))
            choice.ligands.push_back({offer.symbol, offer.name, std::clamp(value, kLowestTotal, kHighestTotal)});
    }
    choice.model = settings.value(keyOf(QStringLiteral("model"))).toString() == QStringLiteral("davies")
                       ? systems::ActivityModel::Davies
                       : systems::ActivityModel::BDot;
    const double limit = systems::ionicStrengthLimit(choice.model);
    const double strength = settings.value(keyOf(QStringLiteral("ionicStrength")), 0.0).toDouble();
    choice.ionicStrength = std::isfinite(strength) ? std::clamp(strength, 0.0, limit) : 0.0;
    choice.solubility = settings.value(keyOf(QStringLiteral("solubility")), false).toBool();
    const double criterion =
        settings.value(keyOf(QStringLiteral("criterion")), systems::defaultCorrosionCriterion).toDouble();
    choice.criterion = std::isfinite(criterion) ? std::clamp(criterion, kLowestCriterion, kHighestCriterion)
                                                : systems::defaultCorrosionCriterion;
    for (const QString& name : settings.value(keyOf(QStringLiteral("without"))).toStringList())
        choice.without.push_back(name.toStdString());
    return choice;
}

SystemPanel::SystemPanel(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("systemPanel"));
    auto* layout = new QVBoxLayout(this);
    note_ = new QLabel;
    note_->setWordWrap(true);
    layout->addWidget(note_);

    auto* ligands = new QGroupBox(QStringLiteral("Ligands, log total (mol/kg)"));
    ligandBox_ = ligands;
    ligandLayout_ = new QVBoxLayout(ligands);
    layout->addWidget(ligands);

    auto* solution = new QGroupBox(QStringLiteral("Solution"));
    auto* form = new QFormLayout(solution);
    preset_ = new QComboBox;
    preset_->setObjectName(QStringLiteral("cboSaltPreset"));
    preset_->setAccessibleName(QStringLiteral("Salt preset"));
    for (const SaltPreset& p : saltPresets()) {
        preset_->addItem(QString::fromUtf8(p.name));
        preset_->setItemData(preset_->count() - 1, QString::fromUtf8(p.described), Qt::ToolTipRole);
    }
    preset_->addItem(QStringLiteral("other"));
    form->addRow(QStringLiteral("Preset"), preset_);
    presetText_ = new QLabel;
    presetText_->setObjectName(QStringLiteral("lblSaltPreset"));
    presetText_->setWordWrap(true);
    form->addRow(presetText_);
    ionicStrength_ = new QDoubleSpinBox;
    ionicStrength_->setObjectName(QStringLiteral("spnIonicStrength"));
    ionicStrength_->setAccessibleName(QStringLiteral("Ionic strength in mol/kg"));
    ionicStrength_->setRange(0.0, systems::ionicStrengthLimit(systems::ActivityModel::BDot));
    ionicStrength_->setDecimals(3);
    ionicStrength_->setSingleStep(0.05);
    form->addRow(QStringLiteral("I (mol/kg)"), ionicStrength_);
    model_ = new QComboBox;
    model_->setObjectName(QStringLiteral("cboActivityModel"));
    model_->setAccessibleName(QStringLiteral("Activity model"));
    model_->addItem(QStringLiteral("B-dot"), static_cast<int>(systems::ActivityModel::BDot));
    model_->addItem(QStringLiteral("Davies"), static_cast<int>(systems::ActivityModel::Davies));
    form->addRow(QStringLiteral("Activity model"), model_);
    layout->addWidget(solution);

    solubility_ = new QCheckBox(QStringLiteral("Solubility contours"));
    solubility_->setObjectName(QStringLiteral("chkSolubility"));
    layout->addWidget(solubility_);
    auto* corrosion = new QFormLayout;
    criterion_ = new QDoubleSpinBox;
    criterion_->setObjectName(QStringLiteral("spnCorrosionCriterion"));
    criterion_->setAccessibleName(QStringLiteral("Corrosion where log S is at least"));
    criterion_->setToolTip(QStringLiteral("The corrosion map: the metal corrodes where its total dissolved "
                                          "molality is at least 10 to this power (Pourbaix: \u22126)."));
    criterion_->setRange(kLowestCriterion, kHighestCriterion);
    criterion_->setDecimals(1);
    criterion_->setSingleStep(0.5);
    criterion_->setValue(systems::defaultCorrosionCriterion);
    corrosion->addRow(QStringLiteral("Corrosion at log S \u2265"), criterion_);
    layout->addLayout(corrosion);

    auto* species = new QGroupBox(QStringLiteral("Species (clear to leave out)"));
    auto* speciesLayout = new QVBoxLayout(species);
    species_ = new QListWidget;
    species_->setObjectName(QStringLiteral("lstSystemSpecies"));
    species_->setAccessibleName(QStringLiteral("Species of the system"));
    species_->setMinimumHeight(120);
    speciesLayout->addWidget(species_);
    layout->addWidget(species, 1);

    connect(preset_, &QComboBox::activated, this, [this](int index) { choosePreset(index); });
    connect(ionicStrength_, &QDoubleSpinBox::valueChanged, this, [this] { changed(); });
    connect(model_, &QComboBox::currentIndexChanged, this, [this] { changed(); });
    connect(solubility_, &QCheckBox::toggled, this, [this] { changed(); });
    connect(criterion_, &QDoubleSpinBox::valueChanged, this, [this] { changed(); });
    connect(species_, &QListWidget::itemChanged, this, [this] { changed(); });
    showNothing(QStringLiteral("Choose a metal in the main window."));
}

void SystemPanel::buildLigandRows(const std::vector<map::LigandOffer>& offers)
{
    for (LigandRow& row : rows_) {
        delete row.on->parentWidget();
    }
    rows_.clear();
    // Alt and a letter toggles a ligand: the first of its name the chart window's menu bar
    // and the other ligands leave free.
    QString taken = QStringLiteral("fprecv");
    const auto withMnemonic = [&](const QString& name) {
        for (int i = 0; i < name.size(); ++i)
            if (name[i].isLetter() && !taken.contains(name[i].toLower())) {
                taken += name[i].toLower();
                return name.left(i) + '&' + name.mid(i);
            }
        return name;
    };
    for (const map::LigandOffer& offer : offers) {
        auto* holder = new QWidget;
        auto* grid = new QFormLayout(holder);
        grid->setContentsMargins(0, 0, 0, 0);
        LigandRow row;
        row.offer = offer;
        const QString symbol = QString::fromStdString(offer.symbol);
        row.on = new QCheckBox(withMnemonic(QString::fromStdString(offer.name)) + QStringLiteral(" (") + symbol + ')');
        row.on->setObjectName(QStringLiteral("chkLigand") + symbol);
        row.total = new QDoubleSpinBox;
        row.total->setObjectName(QStringLiteral("spnLigand") + symbol);
        row.total->setAccessibleName(QStringLiteral("log total of ") + QString::fromStdString(offer.name));
        row.total->setRange(kLowestTotal, kHighestTotal);
        row.total->setDecimals(2);
        row.total->setSingleStep(0.1);
        row.total->setValue(kDefaultTotal);
        row.slider = new QSlider(Qt::Horizontal);
        row.slider->setObjectName(QStringLiteral("sldLigand") + symbol);
        row.slider->setAccessibleName(QStringLiteral("log total of ") + QString::fromStdString(offer.name));
        row.slider->setRange(static_cast<int>(kLowestTotal * kSliderSteps),
                             static_cast<int>(kHighestTotal * kSliderSteps));
        row.slider->setValue(static_cast<int>(kDefaultTotal * kSliderSteps));
        grid->addRow(row.on, row.total);
        grid->addRow(row.slider);
        ligandLayout_->addWidget(holder);
        QDoubleSpinBox* total = row.total;
        QSlider* slider = row.slider;
        connect(row.on, &QCheckBox::toggled, this, [this] { changed(); });
        connect(total, &QDoubleSpinBox::valueChanged, this, [this, slider](double value) {
            const int position = static_cast<int>(std::lround(value * kSliderSteps));
            if (slider->value() != position) {
                const bool was = filling_;
                filling_ = true;
                slider->setValue(position);
                filling_ = was;
            }
            changed();
        });
        connect(slider, &QSlider::valueChanged, this, [total](int position) {
            const double value = static_cast<double>(position) / kSliderSteps;
            if (std::abs(total->value() - value) > 0.5 / kSliderSteps)
                total->setValue(value);
        });
        rows_.push_back(row);
    }
}

void SystemPanel::showMetal(const std::string& metal, const std::string& condition,
                            const std::vector<map::LigandOffer>& offers)
{
    metal_ = metal;
    condition_ = condition;
    filling_ = true;
    buildLigandRows(offers);
    QSettings settings;
    choice_ = loadSystemChoice(settings, metal, condition, offers);
    setEnabled(true);
    note_->setText(offers.empty() ? QStringLiteral("This metal has no ligand files; the salt and the species "
                                                   "list still apply.")
                                  : QString());
    note_->setVisible(offers.empty());
    ligandBox_->setVisible(!offers.empty());
    showChoice();
    filling_ = false;
    refreshSpecies();
    if (onChanged)
        onChanged(choice_);
}

void SystemPanel::showNothing(const QString& why)
{
    metal_.clear();
    filling_ = true;
    buildLigandRows({});
    species_->clear();
    choice_ = map::SystemChoice{};
    filling_ = false;
    note_->setText(why);
    note_->setVisible(true);
    setEnabled(false);
}

// The controls as the choice says, without a signal back.
void SystemPanel::showChoice()
{
    const bool was = filling_;
    filling_ = true;
    for (LigandRow& row : rows_) {
        const auto chosen = std::find_if(choice_.ligands.begin(), choice_.ligands.end(),
                                         [&](const systems::Ligand& l) { return l.symbol == row.offer.symbol; });
        row.on->setChecked(chosen != choice_.ligands.end());
        if (chosen != choice_.ligands.end()) {
            row.total->setValue(chosen->logTotal);
            row.slider->setValue(static_cast<int>(std::lround(chosen->logTotal * kSliderSteps)));
        }
    }
    model_->setCurrentIndex(choice_.model == systems::ActivityModel::Davies ? 1 : 0);
    ionicStrength_->setMaximum(systems::ionicStrengthLimit(choice_.model));
    ionicStrength_->setValue(choice_.ionicStrength);
    solubility_->setChecked(choice_.solubility);
    criterion_->setValue(choice_.criterion);
    refreshPresets();
    filling_ = was;
}

// Presets the model cannot take are disabled and say why; the one matching the salt is shown.
void SystemPanel::refreshPresets()
{
    auto* model = qobject_cast<QStandardItemModel*>(preset_->model());
    const double limit = systems::ionicStrengthLimit(choice_.model);
    const auto& presets = saltPresets();
    int matching = static_cast<int>(presets.size());
    for (std::size_t i = 0; i < presets.size(); ++i) {
        const bool allowed = presets[i].ionicStrength <= limit;
        if (QStandardItem* item = model ? model->item(static_cast<int>(i)) : nullptr) {
            item->setEnabled(allowed);
            item->setToolTip(allowed ? QString::fromUtf8(presets[i].described) : QString::fromUtf8(kDaviesLimitTip));
        }
        if (std::abs(presets[i].ionicStrength - choice_.ionicStrength) < 1e-9 && matching == int(presets.size()))
            matching = static_cast<int>(i);
    }
    preset_->setCurrentIndex(matching);
    presetText_->setText(matching < static_cast<int>(presets.size())
                             ? QString::fromUtf8(presets[static_cast<std::size_t>(matching)].described)
                             : QStringLiteral("I = %1 mol/kg.").arg(choice_.ionicStrength));
}

void SystemPanel::choosePreset(int index)
{
    const auto& presets = saltPresets();
    if (index < 0 || index >= static_cast<int>(presets.size()))
        return;
    const SaltPreset& preset = presets[static_cast<std::size_t>(index)];
    if (preset.ionicStrength > systems::ionicStrengthLimit(choice_.model))
        return;
    filling_ = true;
    ionicStrength_->setValue(preset.ionicStrength);
    if (!std::isnan(preset.logChloride))
        for (LigandRow& row : rows_)
            if (row.offer.symbol == "Cl") {
                row.on->setChecked(true);
                row.total->setValue(preset.logChloride);
            }
    filling_ = false;
    changed();
}

void SystemPanel::readControls()
{
    choice_.ligands.clear();
    for (const LigandRow& row : rows_)
        if (row.on->isChecked())
            choice_.ligands.push_back({row.offer.symbol, row.offer.name, row.total->value()});
    choice_.model = static_cast<systems::ActivityModel>(model_->currentData().toInt());
    ionicStrength_->setMaximum(systems::ionicStrengthLimit(choice_.model));
    choice_.ionicStrength = ionicStrength_->value();
    choice_.solubility = solubility_->isChecked();
    choice_.criterion = criterion_->value();
    choice_.without.clear();
    for (int i = 0; i < species_->count(); ++i)
        if (species_->item(i)->checkState() == Qt::Unchecked)
            choice_.without.push_back(species_->item(i)->text().toStdString());
}

// The species of the ligands chosen, those left out before still cleared.
void SystemPanel::refreshSpecies()
{
    const bool was = filling_;
    filling_ = true;
    species_->clear();
    const std::vector<std::string> names = speciesOf ? speciesOf(choice_) : std::vector<std::string>{};
    std::vector<std::string> kept;
    for (const std::string& name : names) {
        auto* item = new QListWidgetItem(QString::fromStdString(name), species_);
        const bool out = std::find(choice_.without.begin(), choice_.without.end(), name) != choice_.without.end();
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(out ? Qt::Unchecked : Qt::Checked);
        if (out)
            kept.push_back(name);
    }
    choice_.without = std::move(kept);
    filling_ = was;
}

void SystemPanel::changed()
{
    if (filling_ || metal_.empty())
        return;
    const std::vector<systems::Ligand> before = choice_.ligands;
    filling_ = true; // a clamped value set below calls back here
    readControls();
    const auto symbols = [](const std::vector<systems::Ligand>& ligands) {
        std::vector<std::string> out;
        for (const systems::Ligand& l : ligands)
            out.push_back(l.symbol);
        return out;
    };
    if (symbols(before) != symbols(choice_.ligands))
        refreshSpecies();
    showChoice();
    filling_ = false;
    QSettings settings;
    saveSystemChoice(settings, metal_, condition_, choice_);
    if (onChanged)
        onChanged(choice_);
}

} // namespace velmora
