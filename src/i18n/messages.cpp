// The plain and formatted messages: one English and one Russian text each.

#include <fmt/format.h>

#include "i18n/catalog.hpp"
#include "i18n/plural.hpp"

namespace vesk::i18n {

// ---- tabs ----

std::string Catalog::TabAllPlants() const { return pick("All Plants", "Все растения"); }
// CareLogTitle holds the same words again behind an icon, as SettingsTitle does for the Settings
// tab. They are separate literals, so renaming a tab means changing both.
std::string Catalog::TabCareLog() const { return pick("Care Log", "Журнал ухода"); }
std::string Catalog::TabSettings() const { return pick("Settings", "Настройки"); }
std::string Catalog::TabAbout() const { return pick("About", "О программе"); }

// ---- plants tab ----

std::string Catalog::NoPlants() const { return pick("No plants yet.", "Растений пока нет."); }
std::string Catalog::RowStatusWaterNow() const { return pick("WATER TODAY!", "ПОЛИТЬ СЕГОДНЯ!"); }

// The prefix carries its own trailing space, and FormatDate is called on the same Catalog, so both
// halves come out in one language.
std::string Catalog::RowStatusWatering(const model::Time& date) const {
  return pick("Water: ", "Полив: ") + FormatDate(date);
}

// Builds the RowStatusWatering text again and adds the rain mark, whose leading space separates it
// from the date. A change to the "Water: " prefix has to be made in both methods.
std::string Catalog::RowStatusShiftedRain(const model::Time& date) const {
  return pick("Water: ", "Полив: ") + FormatDate(date) + pick(" (rain)", " (дождь)");
}

std::string Catalog::DetailsTitle() const { return pick("📋 DETAILS", "📋 ДЕТАЛИ"); }

// Square brackets are ordinary characters to fmt; only braces are special. `typeLabel` is inserted
// as given, so it must already be in this catalog's language, as the result of PlantTypeLabel is.
std::string Catalog::DetailsTitlePlant(std::string_view name, std::string_view typeLabel) const {
  if (IsEnglish()) return fmt::format("📋 DETAILS: {} [{}]", name, typeLabel);
  return fmt::format("📋 ДЕТАЛИ: {} [{}]", name, typeLabel);
}

std::string Catalog::SelectPlant() const {
  return pick("Select a plant from the list.", "Выберите растение в списке.");
}
// Ends in a space so that one of the DetailStatus sentences can follow it directly.
std::string Catalog::DetailStatusPrefix() const { return pick("Status: ", "Статус: "); }
std::string Catalog::DetailStatusCritical() const {
  return pick("Critical thirst — immediate watering required.",
              "Критическая жажда — требуется немедленный полив.");
}

// Each language has its own fmt::format call with a literal, which lets fmt check the placeholders
// at compile time. A format chosen through pick would be a run-time string and lose that check.
std::string Catalog::DetailStatusRain(const model::Time& date) const {
  if (IsEnglish())
    return fmt::format("Engine moved watering to {} because rain was recorded outside.",
                       FormatDate(date));
  return fmt::format("Движок сдвинул полив на {}, так как на улице зафиксирован дождь.",
                     FormatDate(date));
}

std::string Catalog::DetailStatusScheduled(const model::Time& date) const {
  if (IsEnglish()) return fmt::format("Next watering scheduled for {}.", FormatDate(date));
  return fmt::format("Следующий полив запланирован на {}.", FormatDate(date));
}

// In Russian the word before the number has to agree with it as well, so russianForm runs twice on
// the same count: "каждый 1 день", "каждые 2 дня", "каждые 5 дней". The last two forms of "каждые"
// are equal, but the function still takes all three.
std::string Catalog::DetailBaseCycle(int days) const {
  if (IsEnglish())
    return fmt::format("Base cycle: every {} {}.", days, englishForm(days, "day", "days"));
  return fmt::format("Базовый цикл: {} {} {}.", russianForm(days, "каждый", "каждые", "каждые"),
                     days, russianForm(days, "день", "дня", "дней"));
}

// No threshold is applied here: the caller decides when a run of postponements deserves the tip.
// The "+1 day" is fixed text and does not grow with `count`. Russian needs three noun forms: "1
// отложение", "3 отложения", "5 отложений".
std::string Catalog::PostponeTip(int count) const {
  if (IsEnglish()) {
    return fmt::format("Tip: {} {} in a row — consider increasing base cycle by +1 day.", count,
                       englishForm(count, "postponement", "postponements"));
  }
  return fmt::format("Подсказка: {} {} подряд — увеличьте базовый цикл на +1 день.", count,
                     russianForm(count, "отложение", "отложения", "отложений"));
}

// The trailing space belongs to the text, as in DetailStatusPrefix, so the entry can be appended
// as it is.
std::string Catalog::DetailLastLogPrefix() const { return pick("Last log: ", "Последний лог: "); }
std::string Catalog::NoLogEntries() const { return pick("No entries yet.", "Записей пока нет."); }

// ---- plant form ----

std::string Catalog::AddPlantTitle() const { return pick("➕ ADD PLANT", "➕ НОВОЕ РАСТЕНИЕ"); }

std::string Catalog::EditPlantTitle(std::string_view name) const {
  if (IsEnglish()) return fmt::format("✎ EDIT PLANT — {}", name);
  return fmt::format("✎ ИЗМЕНИТЬ — {}", name);
}

std::string Catalog::FieldName() const { return pick("Name", "Название"); }
std::string Catalog::FieldLocation() const { return pick("Location", "Локация"); }
// The unit stands in the label in a fixed plural, so it needs no agreement with the number typed
// into the field.
std::string Catalog::FieldInterval() const {
  return pick("Water every (days)", "Полив каждые (дней)");
}
std::string Catalog::FieldOutdoor() const { return pick("Outdoor", "Улица"); }
// SettingsYes and SettingsNo return the same words from their own literals; a change here does not
// reach the Settings tab.
std::string Catalog::Yes() const { return pick("Yes", "Да"); }
std::string Catalog::No() const { return pick("No", "Нет"); }
// Names the same keys as the PlantForm table in KeyHelp. The two are written separately, so a
// changed key binding has to be entered in both.
std::string Catalog::AddPlantHint() const {
  return pick(
      "⌨Tab: next field  •  Space: toggle outdoor  •  Enter: save  •  Esc: cancel",
      "⌨ Tab: следующее поле  •  Space: улица вкл/выкл  •  Enter: сохранить  •  Esc: отмена");
}

// ---- confirmation dialogs ----

std::string Catalog::DeleteConfirmTitle(std::string_view name) const {
  // The name goes between the quotation marks unescaped, and each language uses its own marks. A
  // name that itself contains quotes is shown with them inside.
  if (IsEnglish()) return fmt::format("⚠  Delete plant \"{}\"?", name);
  return fmt::format("⚠  Удалить растение «{}»?", name);
}

std::string Catalog::DeleteConfirmBody() const {
  return pick("This will remove the plant and its care log history.",
              "Растение и вся история ухода будут удалены безвозвратно.");
}
// A short form of the DeleteConfirm table in KeyHelp, which also lists Enter and q.
std::string Catalog::DeleteConfirmHint() const {
  return pick("y: Yes, delete  •  n / Esc: Cancel", "y: Да, удалить  •  n / Esc: Отмена");
}
std::string Catalog::BackupConfirmTitle() const {
  return pick("💾 Backup data?", "💾 Сделать бэкап данных?");
}
std::string Catalog::BackupConfirmBody() const {
  return pick("The database and settings.toml will be copied to backup files (overwritten).",
              "База и settings.toml будут скопированы в файлы бэкапа (с перезаписью).");
}
// Shorter than the BackupConfirm table in KeyHelp: h/l and q are left out here. Keep the keys that
// appear in both places in step.
std::string Catalog::BackupConfirmHint() const {
  return pick("← →: select  •  Enter: confirm  •  y: Yes  •  n / Esc: No",
              "← →: выбор  •  Enter: подтвердить  •  y: Да  •  n / Esc: Нет");
}

// ---- status line ----

std::string Catalog::StatusWatered(std::string_view name) const {
  // The 100% is part of the text, not a measured level, so this message suits only a watering that
  // fills the tank. "Полито" is impersonal and need not agree with the gender of the plant's name.
  if (IsEnglish()) return fmt::format("Watered: {} — tank at 100%", name);
  return fmt::format("Полито: {} — бак 100%", name);
}

// The view is turned into a std::string first because, before C++26, operator+ does not join a
// string and a string_view. The other prefix-and-name messages do the same.
std::string Catalog::StatusPostponed(std::string_view name) const {
  return pick("Watering postponed: ", "Полив отложен: ") + std::string(name);
}
std::string Catalog::StatusPlantAdded(std::string_view name) const {
  return pick("Plant added: ", "Растение добавлено: ") + std::string(name);
}
std::string Catalog::StatusPlantUpdated(std::string_view name) const {
  return pick("Plant updated: ", "Растение обновлено: ") + std::string(name);
}
std::string Catalog::StatusPlantDeleted(std::string_view name) const {
  return pick("Plant deleted: ", "Растение удалено: ") + std::string(name);
}

// The adjective changes together with the noun, so the whole phrase is passed as one form. For 2
// plants and 4.27 mm the English text ends "2 outdoor plants (4.3mm)". In the dative the second
// and third Russian forms coincide: "к 2 уличным растениям", "к 5 уличным растениям".
std::string Catalog::StatusRainApplied(int count, double mm) const {
  if (IsEnglish()) {
    return fmt::format("Weather adjustment applied for {} {} ({:.1f}mm)", count,
                       englishForm(count, "outdoor plant", "outdoor plants"), mm);
  }
  // Dative: "к 1 уличному растению", "к 2 уличным растениям".
  return fmt::format(
      "Погодная корректировка применена к {} {} ({:.1f}мм)", count,
      russianForm(count, "уличному растению", "уличным растениям", "уличным растениям"), mm);
}

std::string Catalog::StatusAddCancelled() const {
  return pick("Add plant cancelled", "Добавление отменено");
}
std::string Catalog::StatusEditCancelled() const {
  return pick("Edit cancelled", "Изменение отменено");
}
std::string Catalog::StatusDeleteCancelled() const {
  return pick("Deletion cancelled", "Удаление отменено");
}
std::string Catalog::StatusNoPlantSelected() const {
  return pick("No plant selected", "Растение не выбрано");
}
std::string Catalog::StatusNameRequired() const {
  return pick("Name is required", "Укажите название");
}
std::string Catalog::StatusLocationRequired() const {
  return pick("Location is required", "Укажите локацию");
}
// The limits are written into the text and not taken from the check that refuses the value. If the
// allowed range changes, both languages have to be edited here.
std::string Catalog::StatusInvalidInterval() const {
  return pick("Interval must be 1–365 days", "Интервал должен быть от 1 до 365 дней");
}
std::string Catalog::WeatherLoadFailed() const {
  return pick("Unable to load weather right now.", "Не удалось получить погоду.");
}
// Each text announces its own language, so the message is right only from a Catalog made with the
// newly chosen language. One made before the switch would name the old one.
std::string Catalog::LanguageChanged() const {
  return pick("Language set to English", "Язык переключён на русский");
}
std::string Catalog::SettingsAutoBackupEnabled() const {
  return pick("Auto-backup enabled (runs on startup).", "Автобэкап включён (при каждом запуске).");
}
std::string Catalog::SettingsAutoBackupDisabled() const {
  return pick("Auto-backup disabled.", "Автобэкап выключен.");
}
// The text speaks of the next start because this setting concerns what is shown at startup, not
// the screen already open.
std::string Catalog::SettingsFastBootEnabled() const {
  return pick("Fastboot enabled (next start opens plants immediately).",
              "Быстрое включение включено (со следующего запуска сразу карточки растений).");
}
std::string Catalog::SettingsFastBootDisabled() const {
  return pick("Fastboot disabled (splash and animations on startup).",
              "Быстрое включение выключено (при старте будет сплэш и анимация).");
}
std::string Catalog::SettingsTransparentEnabled() const {
  return pick("Transparent mode enabled.", "Прозрачный режим включён.");
}
std::string Catalog::SettingsTransparentDisabled() const {
  return pick("Transparent mode disabled.", "Прозрачный режим выключен.");
}

// The abbreviations "min" and "мин" stay the same for every number, so no plural form is chosen.
std::string Catalog::SettingsWeatherRefreshChanged(int minutes) const {
  if (IsEnglish()) return fmt::format("Weather refresh interval: {} min", minutes);
  return fmt::format("Интервал обновления погоды: {} мин", minutes);
}

// The Russian text uses the abbreviation "дн.", which avoids the three noun forms, while English
// still needs two: 1 gives "1 day" and "1 дн.", 5 gives "5 days" and "5 дн.".
std::string Catalog::SettingsDefaultIntervalChanged(int days) const {
  if (IsEnglish()) {
    return fmt::format("Default watering interval: {} {}", days, englishForm(days, "day", "days"));
  }
  return fmt::format("Интервал полива по умолчанию: {} дн.", days);
}

// One decimal is always printed, so 20 appears as "20.0°C". Without the L option fmt ignores the
// locale, which keeps the decimal point in the Russian text too.
std::string Catalog::SettingsFallbackTempChanged(double degrees) const {
  if (IsEnglish()) return fmt::format("Fallback temperature: {:.1f}°C", degrees);
  return fmt::format("Стандартная температура: {:.1f}°C", degrees);
}

std::string Catalog::SettingsCitySaved(std::string_view name) const {
  return pick("City selected: ", "Город выбран: ") + std::string(name);
}
std::string Catalog::SettingsCitySearchFailed() const {
  return pick("City search failed. Check internet connection.",
              "Не удалось получить список городов. Проверьте интернет.");
}

// Only the directory is passed in. The two file names are literals in both languages, so they must
// be changed along with the names the backup really uses.
std::string Catalog::SettingsBackupDone(std::string_view directory) const {
  if (IsEnglish())
    return fmt::format("Backup saved to {} (data.db.bak, settings.toml.bak)", directory);
  return fmt::format("Бэкап сохранён в {} (data.db.bak, settings.toml.bak)", directory);
}

std::string Catalog::SettingsBackupCancelled() const {
  return pick("Backup cancelled.", "Бэкап отменён.");
}

// ---- stored care-log messages ----

std::string Catalog::LogWateredNormal() const {
  // The amount is fixed wording; nothing is measured or passed in. Entries already stored keep the
  // words they were written with, and TranslateLogMessage has only that text to go by, so consider
  // it when rewording any of the Log messages.
  return pick("Normal watering (2L water added)", "Полив нормальный (внесено 2л воды)");
}
// The "+1 day" is literal, so it has to match the delay that a postponement really applies.
std::string Catalog::LogPostponed() const {
  return pick("Watering postponed (+1 day)", "Полив отложен (+1 день)");
}

// `days` is the full length of the suggested cycle, not the number of days to add: 8 gives
// "increase cycle to 8 days".
std::string Catalog::LogIntervalSuggestion(int days) const {
  if (IsEnglish()) {
    return fmt::format("Recommendation: increase cycle to {} {}", days,
                       englishForm(days, "day", "days"));
  }
  // Genitive after "до": "до 21 дня", "до 8 дней".
  return fmt::format("Рекомендация: увеличить цикл до {} {}", days,
                     russianForm(days, "дня", "дней", "дней"));
}

std::string Catalog::LogPlantAdded() const {
  return pick("Plant added to greenhouse", "Растение добавлено в оранжерею");
}

// Only the cycle is recorded. An edit that changes just the name or the location produces the same
// wording with the interval as passed.
std::string Catalog::LogPlantUpdated(int days) const {
  if (IsEnglish()) {
    return fmt::format("Plant settings updated (cycle: {} {})", days,
                       englishForm(days, "day", "days"));
  }
  return fmt::format("Настройки растения обновлены (цикл: {} дн.)", days);
}

// Whether rain counts as heavy is settled by the caller; this method only prints the amount,
// rounded to one decimal, so 12.34 becomes "12.3mm".
std::string Catalog::LogRainWatered(double mm) const {
  if (IsEnglish()) return fmt::format("Watered by rain — heavy precipitation ({:.1f}mm)", mm);
  return fmt::format("Полит дождём — сильные осадки ({:.1f}мм)", mm);
}

// The arguments are passed to fmt in a different order from the parameters, and as all three are
// doubles a swap would still compile. `boostPercent` is already in percent and is printed without
// decimals. For mm 4.2, shiftHours 12 and boostPercent 15 the English text is "Postponed due to
// rain (4.2mm): +15% water, 12.0h shift".
std::string Catalog::LogRainShifted(double mm, double shiftHours, double boostPercent) const {
  if (IsEnglish()) {
    return fmt::format("Postponed due to rain ({:.1f}mm): +{:.0f}% water, {:.1f}h shift", mm,
                       boostPercent, shiftHours);
  }
  return fmt::format("Перенесён из-за дождя ({:.1f}мм): +{:.0f}% воды, сдвиг {:.1f} ч", mm,
                     boostPercent, shiftHours);
}

// The verb is part of the prefix, so the name follows it in the form the user typed, without
// Russian case endings.
std::string Catalog::LogTaskCompleted(std::string_view name) const {
  return pick("Task completed: water ", "Задача выполнена: полить ") + std::string(name);
}

// ---- care log tab ----

std::string Catalog::CareLogTitle() const { return pick("📝 Care Log", "📝 Журнал ухода"); }
std::string Catalog::CareLogColDate() const { return pick("Date/Time", "Дата/время"); }
std::string Catalog::CareLogColPlant() const { return pick("Plant", "Растение"); }
std::string Catalog::CareLogColEvent() const { return pick("Event", "Событие"); }
std::string Catalog::NoCareEvents() const {
  return pick("No care events yet.", "Событий пока нет.");
}

// ---- calendar tab ----

std::string Catalog::CalendarNoTasks() const {
  return pick("No tasks for this day.", "Нет задач на этот день.");
}
// Gives the same words as ICalSummary, but each builds them from its own literals. Reword both if
// the calendar tab and the feed are to agree.
std::string Catalog::CalendarTaskWater(std::string_view name) const {
  return pick("Water ", "Полить ") + std::string(name);
}
// Differs from LogTaskCompleted, the stored message: this one has the check mark and leaves out
// the verb before the name.
std::string Catalog::CalendarTaskCompleted(std::string_view name) const {
  return pick("✓ Task completed: ", "✓ Задача выполнена: ") + std::string(name);
}
std::string Catalog::CalendarTaskUnchecked(std::string_view name) const {
  return pick("Task unchecked: ", "Задача снята: ") + std::string(name);
}
std::string Catalog::CalendarTaskAlreadyWatered(std::string_view name) const {
  return pick("Already watered today: ", "Уже полито сегодня: ") + std::string(name);
}

// ---- settings tab ----

std::string Catalog::SettingsTitle() const { return pick("⚙ Settings", "⚙ Настройки"); }
std::string Catalog::SettingsOptionLanguage() const { return pick("Language", "Язык"); }
std::string Catalog::SettingsOptionAutoBackup() const { return pick("Auto-backup", "Автобэкап"); }
std::string Catalog::SettingsOptionTransparent() const {
  return pick("Transparent mode", "Прозрачный режим");
}
std::string Catalog::SettingsOptionFastBoot() const {
  return pick("Fastboot", "Быстрое включение");
}
std::string Catalog::SettingsOptionCity() const { return pick("City", "Город"); }
std::string Catalog::SettingsOptionWeatherRefresh() const {
  return pick("Weather refresh", "Обновление погоды");
}
std::string Catalog::SettingsOptionDefaultInterval() const {
  return pick("Default watering interval", "Интервал полива по умолчанию");
}
// SettingsFallbackTempChanged spells out this setting's name again in its own text, as the
// messages for the refresh and default intervals do for theirs. Renaming an option involves both.
std::string Catalog::SettingsOptionFallbackTemp() const {
  return pick("Fallback temperature", "Стандартная температура");
}
std::string Catalog::SettingsOptionBackup() const { return pick("Backup", "Бэкап"); }
std::string Catalog::SettingsOptionDatabase() const { return pick("Database", "База данных"); }
std::string Catalog::SettingsOptionConfig() const { return pick("Config", "Конфиг"); }
std::string Catalog::SettingsOptionConfigBackup() const {
  return pick("Config backup", "Бэкап конфига");
}
std::string Catalog::SettingsYes() const { return pick("Yes", "Да"); }
std::string Catalog::SettingsNo() const { return pick("No", "Нет"); }

// Value and unit only; the option's name comes from SettingsOptionWeatherRefresh.
// SettingsWeatherRefreshChanged is the form that carries both.
std::string Catalog::SettingsWeatherRefreshValue(int minutes) const {
  return IsEnglish() ? fmt::format("{} min", minutes) : fmt::format("{} мин", minutes);
}
// Follows SettingsDefaultIntervalChanged: full words in English, the unchanging abbreviation in
// Russian, so 21 gives "21 days" or "21 дн.".
std::string Catalog::SettingsDefaultIntervalValue(int days) const {
  if (IsEnglish()) return fmt::format("{} {}", days, englishForm(days, "day", "days"));
  return fmt::format("{} дн.", days);
}
// The number and unit are written alike in both languages, so there is no branch.
std::string Catalog::SettingsFallbackTempValue(double degrees) const {
  return fmt::format("{:.1f}°C", degrees);
}

std::string Catalog::SettingsCityInputPlaceholder() const {
  return pick("type city name...", "введите название города...");
}
// "Не выбран" is masculine to agree with "Город", the label of the city option. Reusing it for
// another setting could break the agreement.
std::string Catalog::SettingsCityNotSelected() const { return pick("not selected", "не выбран"); }
std::string Catalog::SettingsCityResults() const { return pick("Suggestions:", "Подсказки:"); }
// The Russian text leaves the word "English" untranslated, so a reader who knows no Russian can
// still recognise the language setting.
std::string Catalog::SettingsDescLanguage() const {
  return pick("Interface language: Russian or English.", "Язык интерфейса: русский или English.");
}
std::string Catalog::SettingsDescAutoBackup() const {
  return pick("Copy the database and settings.toml to backup files on each startup.",
              "Копировать базу и settings.toml в файлы бэкапа при каждом запуске.");
}
std::string Catalog::SettingsDescTransparent() const {
  // The compiler joins adjacent literals with nothing between them. The space before a closing
  // quote is therefore needed, or the words on either side would run together.
  return pick("Disable UI backgrounds so the terminal wallpaper shows through (handy in tile WMs).",
              "Отключает фоновые цвета интерфейса, чтобы фон терминала просвечивался (удобно в "
              "тайловых WM).");
}
std::string Catalog::SettingsDescFastBoot() const {
  return pick("Skip the splash screen and open the plant dashboard immediately on startup.",
              "Пропускать заставку и сразу открывать карточки растений при старте.");
}
std::string Catalog::SettingsDescCity() const {
  return pick(
      "City for weather (Open-Meteo). Used to adjust outdoor watering from rain and temperature.",
      "Город для погоды (Open-Meteo). Нужен для коррекции полива уличных растений по дождю и "
      "температуре.");
}
std::string Catalog::SettingsDescWeatherRefresh() const {
  // The step of 1 is stated in the text only; a different step for the arrow keys has to be
  // entered in both languages.
  return pick(
      "How often to fetch weather from the API (minutes). Use ←/→ to adjust by 1; you can also "
      "edit settings.toml.",
      "Как часто запрашивать погоду по API (минуты). ←/→ меняют на 1; можно править "
      "settings.toml.");
}
std::string Catalog::SettingsDescDefaultInterval() const {
  return pick("Default watering cycle in days for newly added plants.",
              "Интервал полива по умолчанию в днях для новых растений.");
}
std::string Catalog::SettingsDescFallbackTemp() const {
  return pick("Air temperature (°C) for drying calculations when live weather is unavailable.",
              "Температура воздуха (°C) для расчёта увядания, когда нет данных погоды.");
}

// ---- weather line ----

std::string Catalog::WeatherHeaderDefaultCity() const { return pick("City", "Город"); }

// Language plays no part here, so `weatherLabel` must arrive translated, for instance from
// WeatherCodeLabel. The temperature is rounded to one decimal: 7.36 is shown as "7.4°C".
std::string Catalog::WeatherHeaderLive(std::string_view city, double tempC,
                                       std::string_view weatherLabel) const {
  return fmt::format("{}: {:.1f}°C, {}", city, tempC, weatherLabel);
}

// The colon belongs to the suffix, so `cityLabel` is passed without one. An empty label would
// leave the line starting with the colon.
std::string Catalog::WeatherLoading(std::string_view cityLabel) const {
  return std::string(cityLabel) + pick(": loading...", ": загрузка...");
}
// "Недоступна" is feminine because it refers to the weather ("погода"), not to the city named
// before it.
std::string Catalog::WeatherUnavailable(std::string_view cityLabel) const {
  return std::string(cityLabel) + pick(": unavailable", ": недоступна");
}

// ---- command-line reports ----

std::string Catalog::CLIHeaderPlant() const { return pick("PLANT", "РАСТЕНИЕ"); }
// Cyrillic letters take two bytes each in UTF-8: "СТАТУС" is 6 characters but 12 bytes. Column
// widths must be counted in characters, not with size().
std::string Catalog::CLIHeaderStatus() const { return pick("STATUS", "СТАТУС"); }
std::string Catalog::CLIHeaderWatering() const { return pick("WATERING", "ПОЛИВ"); }
// The same words as NoPlants, kept as separate literals, so the report and the Plants tab can be
// reworded independently.
std::string Catalog::CLINoPlants() const { return pick("No plants yet.", "Растений пока нет."); }
std::string Catalog::CLIWateringAlready() const { return pick("Already watered", "Уже полито"); }
std::string Catalog::CLIWateringUrgent() const { return pick("URGENT!", "СРОЧНО!"); }

// ---- notification ----

// The bullet also keeps a name that starts with a dash from being read as an
// option by the notification command.
std::string Catalog::NotifyPlantLine(std::string_view name, std::string_view location) const {
  // Without this branch a plant with no location would be shown with empty parentheses, "• Fern
  // ()" instead of "• Fern".
  if (location.empty()) return fmt::format("• {}", name);
  // The name is printed as given, while the place goes through Location, as in ICalDescription.
  return fmt::format("• {} ({})", name, Location(location));
}

}  // namespace vesk::i18n
