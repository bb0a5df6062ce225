#pragma once
// Every text the user sees, in English or Russian. A Catalog is a throwaway
// value made from the current language whenever a text is needed; it reads no
// files, no clock and no terminal.

#include <string>
#include <string_view>
#include <vector>

#include "base/error.hpp"
#include "model/events.hpp"
#include "model/language.hpp"
#include "model/plant.hpp"
#include "model/time.hpp"

namespace vesk::i18n {

// The About screen's contact values; change them here when the project has real ones.
inline constexpr std::string_view AboutAuthorEN = "vesk contributors";
inline constexpr std::string_view AboutAuthorRU = "участники vesk";
inline constexpr std::string_view AboutContact = "—";
inline constexpr std::string_view AboutRepository = "—";
inline constexpr std::string_view AboutVersionLine = "vesk (v0.1.1)";

// One entry of the footer's key help.
struct FooterHint {
  std::string Key;
  std::string Label;
  // The key name a click on the hint stands for; empty when the hint only
  // explains keys (navigation, paging) and is not clickable.
  std::string Click;

  friend bool operator==(const FooterHint&, const FooterHint&) = default;
};

// The label, padded with spaces to `width` Unicode characters, one space, the value.
std::string aboutAlignLabelValue(std::string_view label, std::string_view value, int width);

class Catalog {
 public:
  explicit Catalog(model::Language lang = model::Language::Russian) : lang_(lang) {}

  bool IsEnglish() const { return lang_ == model::Language::English; }

  // Dates and times, read in the zone the time carries.
  std::string FormatDate(const model::Time& t) const;
  std::string FormatDateTime(const model::Time& t) const;
  std::string CalendarMonthTitle(int year, int month) const;
  std::string CalendarSelectedDayTitle(const model::Time& t) const;
  std::string FormatLogLine(const model::Time& t, std::string_view message) const;
  std::vector<std::string> CalendarWeekdays() const;  // Sunday first

  // Counts.
  std::string CLIWateringInDays(int n) const;
  std::string CLISummaryNeedsWater(int n) const;
  std::string TabCalendar(int count) const;
  std::string CareLogScrollRange(int first, int last, int total) const;

  // Labels and translation.
  std::string WeatherCodeLabel(int code) const;
  std::string Location(std::string_view location) const;
  std::string PlantTypeLabel(const model::Plant& plant) const;
  std::string CLIPlantName(std::string_view name, bool outdoor) const;
  std::string TranslateLogMessage(std::string_view text) const;

  // About screen.
  std::vector<std::string> AboutInfoLines() const;
  std::string SplashPlantStatusBoard() const;
  std::string AboutTagline() const;
  std::string AboutDynamicHeader() const;
  std::string AboutSeasonBullet() const;
  std::string AboutTemperatureBullet() const;
  std::string AboutRainBullet() const;

  // Footer key help, in display order.
  std::vector<FooterHint> FooterBackupConfirmHints() const;
  std::vector<FooterHint> FooterOverlayHints() const;

  std::string ErrorQuit(const Error& err) const;
  std::string ErrorQuit(std::string_view message) const;

  // Tab names.
  std::string TabAllPlants() const;
  std::string TabCareLog() const;
  std::string TabSettings() const;
  std::string TabAbout() const;

  // Plants tab, cards and details panel.
  std::string NoPlants() const;
  std::string RowStatusWaterNow() const;
  std::string RowStatusWatering(const model::Time& date) const;
  std::string RowStatusShiftedRain(const model::Time& date) const;
  std::string DetailsTitle() const;
  std::string DetailsTitlePlant(std::string_view name, std::string_view typeLabel) const;
  std::string SelectPlant() const;
  std::string DetailStatusPrefix() const;
  std::string DetailStatusCritical() const;
  std::string DetailStatusRain(const model::Time& date) const;
  std::string DetailStatusScheduled(const model::Time& date) const;
  std::string DetailBaseCycle(int days) const;
  std::string PostponeTip(int count) const;
  std::string DetailLastLogPrefix() const;
  std::string NoLogEntries() const;

  // Plant form.
  std::string AddPlantTitle() const;
  std::string EditPlantTitle(std::string_view name) const;
  std::string FieldName() const;
  std::string FieldLocation() const;
  std::string FieldInterval() const;
  std::string FieldOutdoor() const;
  std::string Yes() const;
  std::string No() const;
  std::string AddPlantHint() const;

  // Confirmation dialogs.
  std::string DeleteConfirmTitle(std::string_view name) const;
  std::string DeleteConfirmBody() const;
  std::string DeleteConfirmHint() const;
  std::string BackupConfirmTitle() const;
  std::string BackupConfirmBody() const;
  std::string BackupConfirmHint() const;

  // Status line.
  std::string StatusWatered(std::string_view name) const;
  std::string StatusPostponed(std::string_view name) const;
  std::string StatusPlantAdded(std::string_view name) const;
  std::string StatusPlantUpdated(std::string_view name) const;
  std::string StatusPlantDeleted(std::string_view name) const;
  std::string StatusRainApplied(int count, double mm) const;
  std::string StatusAddCancelled() const;
  std::string StatusEditCancelled() const;
  std::string StatusDeleteCancelled() const;
  std::string StatusNoPlantSelected() const;
  std::string StatusNameRequired() const;
  std::string StatusLocationRequired() const;
  std::string StatusInvalidInterval() const;
  std::string WeatherLoadFailed() const;
  std::string LanguageChanged() const;
  std::string SettingsAutoBackupEnabled() const;
  std::string SettingsAutoBackupDisabled() const;
  std::string SettingsFastBootEnabled() const;
  std::string SettingsFastBootDisabled() const;
  std::string SettingsTransparentEnabled() const;
  std::string SettingsTransparentDisabled() const;
  std::string SettingsWeatherRefreshChanged(int minutes) const;
  std::string SettingsDefaultIntervalChanged(int days) const;
  std::string SettingsFallbackTempChanged(double degrees) const;
  std::string SettingsCitySaved(std::string_view name) const;
  std::string SettingsCitySearchFailed() const;
  std::string SettingsBackupDone(std::string_view directory) const;
  std::string SettingsBackupCancelled() const;

  // Stored care-log messages.
  std::string LogWateredNormal() const;
  std::string LogPostponed() const;
  std::string LogIntervalSuggestion(int days) const;
  std::string LogPlantAdded() const;
  std::string LogPlantUpdated(int days) const;
  std::string LogRainWatered(double mm) const;
  // Printed in the order millimetres, percent, hours.
  std::string LogRainShifted(double mm, double shiftHours, double boostPercent) const;
  std::string LogTaskCompleted(std::string_view name) const;

  // Care log tab.
  std::string CareLogTitle() const;
  std::string CareLogColDate() const;
  std::string CareLogColPlant() const;
  std::string CareLogColEvent() const;
  std::string NoCareEvents() const;

  // Calendar tab.
  std::string CalendarNoTasks() const;
  std::string CalendarTaskWater(std::string_view name) const;
  std::string CalendarTaskCompleted(std::string_view name) const;
  std::string CalendarTaskUnchecked(std::string_view name) const;
  std::string CalendarTaskAlreadyWatered(std::string_view name) const;

  // Settings tab.
  std::string SettingsTitle() const;
  std::string SettingsOptionLanguage() const;
  std::string SettingsOptionAutoBackup() const;
  std::string SettingsOptionTransparent() const;
  std::string SettingsOptionFastBoot() const;
  std::string SettingsOptionCity() const;
  std::string SettingsOptionWeatherRefresh() const;
  std::string SettingsOptionDefaultInterval() const;
  std::string SettingsOptionFallbackTemp() const;
  std::string SettingsOptionBackup() const;
  std::string SettingsOptionDatabase() const;
  std::string SettingsOptionConfig() const;
  std::string SettingsOptionConfigBackup() const;
  std::string SettingsYes() const;
  std::string SettingsNo() const;
  std::string SettingsWeatherRefreshValue(int minutes) const;
  std::string SettingsDefaultIntervalValue(int days) const;
  std::string SettingsFallbackTempValue(double degrees) const;
  std::string SettingsCityInputPlaceholder() const;
  std::string SettingsCityNotSelected() const;
  std::string SettingsCityResults() const;
  std::string SettingsDescLanguage() const;
  std::string SettingsDescAutoBackup() const;
  std::string SettingsDescTransparent() const;
  std::string SettingsDescFastBoot() const;
  std::string SettingsDescCity() const;
  std::string SettingsDescWeatherRefresh() const;
  std::string SettingsDescDefaultInterval() const;
  std::string SettingsDescFallbackTemp() const;

  // Weather line of the header.
  std::string WeatherHeaderDefaultCity() const;
  std::string WeatherHeaderLive(std::string_view city, double tempC,
                                std::string_view weatherLabel) const;
  std::string WeatherLoading(std::string_view cityLabel) const;
  std::string WeatherUnavailable(std::string_view cityLabel) const;

  // Command-line reports.
  std::string CLIHeaderPlant() const;
  std::string CLIHeaderStatus() const;
  std::string CLIHeaderWatering() const;
  std::string CLINoPlants() const;
  std::string CLIWateringAlready() const;
  std::string CLIWateringUrgent() const;

  // Short date forms, for places too narrow for FormatDate: "Dec 17", "17 дек".
  std::string FormatShortDate(const model::Time& t) const;
  std::string RowStatusWateringShort(const model::Time& date) const;
  std::string RowStatusShiftedRainShort(const model::Time& date) const;

  // The -notify notification: its title, one body line per plant, and the
  // line that stands for the plants left out.
  std::string NotifyTitle(int count) const;
  std::string NotifyPlantLine(std::string_view name, std::string_view location) const;
  std::string NotifyMore(int count) const;

  // Calendar feed and garden import (garden_texts.cpp).
  std::string ICalSummary(std::string_view name) const;  // "Water <name>"
  std::string ICalDescription(std::string_view location, double level) const;
  std::string CLIImported(int plants, int entries) const;
  // Care the user records: watered earlier, journal entries, marks, undo
  // (care_messages.cpp).
  std::string JournalKindLabel(model::JournalKind kind) const;
  // A care-log entry as the log shows it: a journal entry as its kind, then
  // its text unless that is only the kind's own label; a note, and any other
  // entry, as its text, translated when it is one the program writes.
  std::string CareEventText(std::string_view eventType, std::string_view message) const;
  std::string EarlierTitle(std::string_view name) const;
  std::string EarlierToday() const;
  std::string EarlierYesterday() const;
  std::string EarlierTwoDaysAgo() const;
  std::string EarlierDate() const;
  std::string EarlierHint() const;
  std::string EarlierBadDate() const;
  std::string EarlierFuture() const;
  std::string EarlierBeforeAdded() const;
  std::string EarlierBeforeWatering() const;
  std::string StatusWateredEarlier(std::string_view name, const model::Time& at) const;
  std::string StatusEarlierCancelled() const;
  std::string JournalTitle(std::string_view name) const;
  std::string JournalFieldText() const;
  std::string JournalFieldKind() const;
  std::string JournalHint() const;
  std::string StatusJournalSaved(std::string_view name, model::JournalKind kind) const;
  std::string StatusJournalCancelled() const;
  std::string StatusWateredMany(int count, std::string_view names) const;
  std::string StatusMarked(std::string_view name, int count) const;
  std::string StatusUnmarked(std::string_view name, int count) const;
  std::string StatusMarksCleared() const;
  std::string StatusNothingToUndo() const;
  std::string StatusUndone(std::string_view what) const;
  std::string StatusUndoChanged(std::string_view what) const;
  // Other writers: an action refused on a plant another vesk changed, and
  // the garden or the settings taken up again after another vesk wrote them.
  std::string StatusPlantChangedElsewhere(std::string_view name) const;
  std::string StatusGardenReloaded() const;
  std::string StatusSettingsReloaded() const;
  // The settings file does not read: `problem` says where and why.
  std::string SettingsFileUnread(std::string_view problem) const;
  std::string UndoWhatWatering(std::string_view name) const;
  std::string UndoWhatWateringMany(int count) const;
  std::string UndoWhatPostpone(std::string_view name) const;
  std::string UndoWhatAdd(std::string_view name) const;
  std::string UndoWhatEdit(std::string_view name) const;
  std::string UndoWhatDelete(std::string_view name) const;
  std::string UndoWhatTaskTicked(std::string_view name) const;
  std::string UndoWhatTaskUnticked(std::string_view name) const;
  std::string UndoWhatJournal(std::string_view name) const;
  std::vector<FooterHint> FooterEarlierHints() const;
  std::vector<FooterHint> FooterJournalHints() const;

 private:
  std::string pick(std::string_view en, std::string_view ru) const {
    return std::string(IsEnglish() ? en : ru);
  }
  std::vector<std::string> aboutContactLines() const;

  model::Language lang_;
};

}  // namespace vesk::i18n
