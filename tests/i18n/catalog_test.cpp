/*
 * Compares the English and Russian wording of a message catalog with complete expected strings, so
 * changing a single character or blank in a covered message fails a test. The usual shape is a
 * table with an input and its expected text per language, run through one catalog built for
 * English and one built for Russian. Dates are built from fixed values in a named zone, so results
 * depend neither on the clock nor on the machine's own zone. The tests share only three small
 * helpers and a row type, keep no state between them, and can run in any order. Stored care-log
 * texts are checked in both directions, because a text written in one language has to be found
 * again by its wording when it is shown in the other.
 */
#include "i18n/catalog.hpp"

#include <gtest/gtest.h>

#include <functional>

namespace vesk::i18n {
namespace {

using model::Time;
using model::Zone;

// Loads the zone by its IANA name, so the tests using it need time zone data at run time. Moscow
// stands at UTC+3 all year on the dates used here, which makes the expected clock times easy to
// work out by hand.
Zone moscow() {
  auto z = Zone::Load("Europe/Moscow");
  EXPECT_TRUE(z.has_value());
  return *z;
}

// 3 May, 07:04 in Moscow.
Time may3() { return Time::Date(2026, 5, 3, 7, 4, 0, 0, moscow()); }

// Builds a plant with just the fields a type label depends on. The expected labels are made of the
// outdoor flag and the location, for example "Outdoor (Terrace)" from "terrace" and true, and the
// name does not appear in them.
model::Plant plant(std::string location, bool outdoor) {
  // Fields not set below keep whatever the default construction gives them, so a message that
  // starts to use another field needs that field set here as well.
  model::Plant p;
  p.Name = "Aloe";
  // The parameter is taken by value and moved from here, so it must not be read after this line.
  p.Location = std::move(location);
  p.IsOutdoor = outdoor;
  return p;
}

// One row of a message table. The call is stored as a function of the catalog, so the same
// arguments are certain to be used for both languages and only the wording can differ.
struct MessageCase {
  // Printed when a comparison fails. Rows that call one method with different arguments add the
  // argument to the name, as in "TabCalendar 0" and "TabCalendar 3", so that a failure points at
  // one row.
  const char* name;
  // std::function lets lambdas that capture the test's date share a table with lambdas that
  // capture nothing; a plain function pointer could not hold the capturing ones.
  std::function<std::string(const Catalog&)> message;
  std::string en;
  std::string ru;
};

// Every single-text message in both languages, typed from the message tables.
TEST(Catalog, EveryMessageInBothLanguages) {
  // The date rows capture this variable by reference, so it has to be declared before the table
  // and outlive the calls in the loop below.
  const Time d = may3();
  // Some rows pin a rule along with the wording. TabCalendar leaves out the number for 0 and -1
  // and shows it for 3. Numbers that fall exactly halfway go to the even digit: 6.25 mm prints as
  // 6.2, 1.25 mm as 1.2 and 2.5 percent as 2, while 21.46 degrees is no tie and prints as 21.5. A
  // replacement for the number formatting has to keep these results.
  const MessageCase cases[] = {
      // Tabs.
      {"TabAllPlants", [](const Catalog& c) { return c.TabAllPlants(); }, "All Plants",
       "Все растения"},
      {"TabCareLog", [](const Catalog& c) { return c.TabCareLog(); }, "Care Log", "Журнал ухода"},
      {"TabSettings", [](const Catalog& c) { return c.TabSettings(); }, "Settings", "Настройки"},
      {"TabAbout", [](const Catalog& c) { return c.TabAbout(); }, "About", "О программе"},
      {"TabCalendar 0", [](const Catalog& c) { return c.TabCalendar(0); }, "Calendar", "Календарь"},
      {"TabCalendar -1", [](const Catalog& c) { return c.TabCalendar(-1); }, "Calendar",
       "Календарь"},
      {"TabCalendar 3", [](const Catalog& c) { return c.TabCalendar(3); }, "Calendar (3)",
       "Календарь (3)"},
      // Plants tab.
      {"NoPlants", [](const Catalog& c) { return c.NoPlants(); }, "No plants yet.",
       "Растений пока нет."},
      {"RowStatusWaterNow", [](const Catalog& c) { return c.RowStatusWaterNow(); }, "WATER TODAY!",
       "ПОЛИТЬ СЕГОДНЯ!"},
      {"RowStatusWatering", [&](const Catalog& c) { return c.RowStatusWatering(d); },
       "Water: May 3", "Полив: 3 мая"},
      {"RowStatusShiftedRain", [&](const Catalog& c) { return c.RowStatusShiftedRain(d); },
       "Water: May 3 (rain)", "Полив: 3 мая (дождь)"},
      {"DetailsTitle", [](const Catalog& c) { return c.DetailsTitle(); }, "📋 DETAILS", "📋 ДЕТАЛИ"},
      {"DetailsTitlePlant",
       [](const Catalog& c) {
         // The label is made by the same catalog that makes the title, so the bracketed part
         // follows the language too: "office" turns into "Indoor (Office)" in one and "Комната
         // (Кабинет)" in the other.
         return c.DetailsTitlePlant("Aloe", c.PlantTypeLabel(plant("office", false)));
       },
       "📋 DETAILS: Aloe [Indoor (Office)]", "📋 ДЕТАЛИ: Aloe [Комната (Кабинет)]"},
      {"SelectPlant", [](const Catalog& c) { return c.SelectPlant(); },
       "Select a plant from the list.", "Выберите растение в списке."},
      {"DetailStatusPrefix", [](const Catalog& c) { return c.DetailStatusPrefix(); },
       "Status: ", "Статус: "},
      {"DetailStatusCritical", [](const Catalog& c) { return c.DetailStatusCritical(); },
       "Critical thirst — immediate watering required.",
       "Критическая жажда — требуется немедленный полив."},
      {"DetailStatusRain", [&](const Catalog& c) { return c.DetailStatusRain(d); },
       "Engine moved watering to May 3 because rain was recorded outside.",
       "Движок сдвинул полив на 3 мая, так как на улице зафиксирован дождь."},
      {"DetailStatusScheduled", [&](const Catalog& c) { return c.DetailStatusScheduled(d); },
       "Next watering scheduled for May 3.", "Следующий полив запланирован на 3 мая."},
      {"DetailBaseCycle", [](const Catalog& c) { return c.DetailBaseCycle(7); },
       "Base cycle: every 7 days.", "Базовый цикл: каждые 7 дней."},
      {"PostponeTip", [](const Catalog& c) { return c.PostponeTip(3); },
       "Tip: 3 postponements in a row — consider increasing base cycle by +1 day.",
       "Подсказка: 3 отложения подряд — увеличьте базовый цикл на +1 день."},
      {"DetailLastLogPrefix", [](const Catalog& c) { return c.DetailLastLogPrefix(); },
       "Last log: ", "Последний лог: "},
      {"NoLogEntries", [](const Catalog& c) { return c.NoLogEntries(); }, "No entries yet.",
       "Записей пока нет."},
      // Plant form.
      {"AddPlantTitle", [](const Catalog& c) { return c.AddPlantTitle(); }, "➕ ADD PLANT",
       "➕ НОВОЕ РАСТЕНИЕ"},
      {"EditPlantTitle", [](const Catalog& c) { return c.EditPlantTitle("Ficus"); },
       "✎ EDIT PLANT — Ficus", "✎ ИЗМЕНИТЬ — Ficus"},
      {"FieldName", [](const Catalog& c) { return c.FieldName(); }, "Name", "Название"},
      {"FieldLocation", [](const Catalog& c) { return c.FieldLocation(); }, "Location", "Локация"},
      {"FieldInterval", [](const Catalog& c) { return c.FieldInterval(); }, "Water every (days)",
       "Полив каждые (дней)"},
      {"FieldOutdoor", [](const Catalog& c) { return c.FieldOutdoor(); }, "Outdoor", "Улица"},
      {"Yes", [](const Catalog& c) { return c.Yes(); }, "Yes", "Да"},
      {"No", [](const Catalog& c) { return c.No(); }, "No", "Нет"},
      {"AddPlantHint", [](const Catalog& c) { return c.AddPlantHint(); },
       "⌨Tab: next field  •  Space: toggle outdoor  •  Enter: save  •  Esc: cancel",
       "⌨ Tab: следующее поле  •  Space: улица вкл/выкл  •  Enter: сохранить  •  Esc: отмена"},
      // Confirmation dialogs.
      {"DeleteConfirmTitle", [](const Catalog& c) { return c.DeleteConfirmTitle("Aloe"); },
       "⚠  Delete plant \"Aloe\"?", "⚠  Удалить растение «Aloe»?"},
      {"DeleteConfirmBody", [](const Catalog& c) { return c.DeleteConfirmBody(); },
       "This will remove the plant and its care log history.",
       "Растение и вся история ухода будут удалены безвозвратно."},
      {"DeleteConfirmHint", [](const Catalog& c) { return c.DeleteConfirmHint(); },
       "y: Yes, delete  •  n / Esc: Cancel", "y: Да, удалить  •  n / Esc: Отмена"},
      {"BackupConfirmTitle", [](const Catalog& c) { return c.BackupConfirmTitle(); },
       "💾 Backup data?", "💾 Сделать бэкап данных?"},
      {"BackupConfirmBody", [](const Catalog& c) { return c.BackupConfirmBody(); },
       "The database and settings.toml will be copied to backup files (overwritten).",
       "База и settings.toml будут скопированы в файлы бэкапа (с перезаписью)."},
      {"BackupConfirmHint", [](const Catalog& c) { return c.BackupConfirmHint(); },
       "← →: select  •  Enter: confirm  •  y: Yes  •  n / Esc: No",
       "← →: выбор  •  Enter: подтвердить  •  y: Да  •  n / Esc: Нет"},
      // Status line.
      {"StatusWatered", [](const Catalog& c) { return c.StatusWatered("Ficus"); },
       "Watered: Ficus — tank at 100%", "Полито: Ficus — бак 100%"},
      {"StatusPostponed", [](const Catalog& c) { return c.StatusPostponed("Ficus"); },
       "Watering postponed: Ficus", "Полив отложен: Ficus"},
      {"StatusPlantAdded", [](const Catalog& c) { return c.StatusPlantAdded("Ficus"); },
       "Plant added: Ficus", "Растение добавлено: Ficus"},
      {"StatusPlantUpdated", [](const Catalog& c) { return c.StatusPlantUpdated("Ficus"); },
       "Plant updated: Ficus", "Растение обновлено: Ficus"},
      {"StatusPlantDeleted", [](const Catalog& c) { return c.StatusPlantDeleted("Ficus"); },
       "Plant deleted: Ficus", "Растение удалено: Ficus"},
      {"StatusRainApplied", [](const Catalog& c) { return c.StatusRainApplied(4, 6.25); },
       "Weather adjustment applied for 4 outdoor plants (6.2mm)",
       "Погодная корректировка применена к 4 уличным растениям (6.2мм)"},
      {"StatusAddCancelled", [](const Catalog& c) { return c.StatusAddCancelled(); },
       "Add plant cancelled", "Добавление отменено"},
      {"StatusEditCancelled", [](const Catalog& c) { return c.StatusEditCancelled(); },
       "Edit cancelled", "Изменение отменено"},
      {"StatusDeleteCancelled", [](const Catalog& c) { return c.StatusDeleteCancelled(); },
       "Deletion cancelled", "Удаление отменено"},
      {"StatusNoPlantSelected", [](const Catalog& c) { return c.StatusNoPlantSelected(); },
       "No plant selected", "Растение не выбрано"},
      {"StatusNameRequired", [](const Catalog& c) { return c.StatusNameRequired(); },
       "Name is required", "Укажите название"},
      {"StatusLocationRequired", [](const Catalog& c) { return c.StatusLocationRequired(); },
       "Location is required", "Укажите локацию"},
      {"StatusInvalidInterval", [](const Catalog& c) { return c.StatusInvalidInterval(); },
       "Interval must be 1–365 days", "Интервал должен быть от 1 до 365 дней"},
      {"WeatherLoadFailed", [](const Catalog& c) { return c.WeatherLoadFailed(); },
       "Unable to load weather right now.", "Не удалось получить погоду."},
      {"LanguageChanged", [](const Catalog& c) { return c.LanguageChanged(); },
       "Language set to English", "Язык переключён на русский"},
      {"SettingsAutoBackupEnabled", [](const Catalog& c) { return c.SettingsAutoBackupEnabled(); },
       "Auto-backup enabled (runs on startup).", "Автобэкап включён (при каждом запуске)."},
      {"SettingsAutoBackupDisabled",
       [](const Catalog& c) { return c.SettingsAutoBackupDisabled(); }, "Auto-backup disabled.",
       "Автобэкап выключен."},
      {"SettingsFastBootEnabled", [](const Catalog& c) { return c.SettingsFastBootEnabled(); },
       "Fastboot enabled (next start opens plants immediately).",
       "Быстрое включение включено (со следующего запуска сразу карточки растений)."},
      {"SettingsFastBootDisabled", [](const Catalog& c) { return c.SettingsFastBootDisabled(); },
       "Fastboot disabled (splash and animations on startup).",
       "Быстрое включение выключено (при старте будет сплэш и анимация)."},
      {"SettingsTransparentEnabled",
       [](const Catalog& c) { return c.SettingsTransparentEnabled(); }, "Transparent mode enabled.",
       "Прозрачный режим включён."},
      {"SettingsTransparentDisabled",
       [](const Catalog& c) { return c.SettingsTransparentDisabled(); },
       "Transparent mode disabled.", "Прозрачный режим выключен."},
      {"SettingsWeatherRefreshChanged",
       [](const Catalog& c) { return c.SettingsWeatherRefreshChanged(15); },
       "Weather refresh interval: 15 min", "Интервал обновления погоды: 15 мин"},
      {"SettingsDefaultIntervalChanged",
       [](const Catalog& c) { return c.SettingsDefaultIntervalChanged(5); },
       "Default watering interval: 5 days", "Интервал полива по умолчанию: 5 дн."},
      {"SettingsFallbackTempChanged",
       [](const Catalog& c) { return c.SettingsFallbackTempChanged(-2.5); },
       "Fallback temperature: -2.5°C", "Стандартная температура: -2.5°C"},
      {"SettingsCitySaved", [](const Catalog& c) { return c.SettingsCitySaved("Kazan"); },
       "City selected: Kazan", "Город выбран: Kazan"},
      {"SettingsCitySearchFailed", [](const Catalog& c) { return c.SettingsCitySearchFailed(); },
       "City search failed. Check internet connection.",
       "Не удалось получить список городов. Проверьте интернет."},
      {"SettingsBackupDone", [](const Catalog& c) { return c.SettingsBackupDone("/tmp/v"); },
       "Backup saved to /tmp/v (data.db.bak, settings.toml.bak)",
       "Бэкап сохранён в /tmp/v (data.db.bak, settings.toml.bak)"},
      {"SettingsBackupCancelled", [](const Catalog& c) { return c.SettingsBackupCancelled(); },
       "Backup cancelled.", "Бэкап отменён."},
      // Stored care-log messages.
      {"LogWateredNormal", [](const Catalog& c) { return c.LogWateredNormal(); },
       "Normal watering (2L water added)", "Полив нормальный (внесено 2л воды)"},
      {"LogPostponed", [](const Catalog& c) { return c.LogPostponed(); },
       "Watering postponed (+1 day)", "Полив отложен (+1 день)"},
      {"LogIntervalSuggestion", [](const Catalog& c) { return c.LogIntervalSuggestion(8); },
       "Recommendation: increase cycle to 8 days", "Рекомендация: увеличить цикл до 8 дней"},
      {"LogPlantAdded", [](const Catalog& c) { return c.LogPlantAdded(); },
       "Plant added to greenhouse", "Растение добавлено в оранжерею"},
      {"LogPlantUpdated", [](const Catalog& c) { return c.LogPlantUpdated(9); },
       "Plant settings updated (cycle: 9 days)", "Настройки растения обновлены (цикл: 9 дн.)"},
      {"LogRainWatered", [](const Catalog& c) { return c.LogRainWatered(12); },
       "Watered by rain — heavy precipitation (12.0mm)", "Полит дождём — сильные осадки (12.0мм)"},
      {"LogRainShifted", [](const Catalog& c) { return c.LogRainShifted(4, 12, 10); },
       "Postponed due to rain (4.0mm): +10% water, 12.0h shift",
       "Перенесён из-за дождя (4.0мм): +10% воды, сдвиг 12.0 ч"},
      // Whole-number percent rounds half to even.
      {"LogRainShifted half", [](const Catalog& c) { return c.LogRainShifted(1.25, 0.5, 2.5); },
       "Postponed due to rain (1.2mm): +2% water, 0.5h shift",
       "Перенесён из-за дождя (1.2мм): +2% воды, сдвиг 0.5 ч"},
      {"LogTaskCompleted", [](const Catalog& c) { return c.LogTaskCompleted("Cactus"); },
       "Task completed: water Cactus", "Задача выполнена: полить Cactus"},
      // Care log tab.
      {"CareLogTitle", [](const Catalog& c) { return c.CareLogTitle(); }, "📝 Care Log",
       "📝 Журнал ухода"},
      {"CareLogColDate", [](const Catalog& c) { return c.CareLogColDate(); }, "Date/Time",
       "Дата/время"},
      {"CareLogColPlant", [](const Catalog& c) { return c.CareLogColPlant(); }, "Plant",
       "Растение"},
      {"CareLogColEvent", [](const Catalog& c) { return c.CareLogColEvent(); }, "Event", "Событие"},
      {"NoCareEvents", [](const Catalog& c) { return c.NoCareEvents(); }, "No care events yet.",
       "Событий пока нет."},
      {"CareLogScrollRange", [](const Catalog& c) { return c.CareLogScrollRange(1, 12, 50); },
       "1–12 / 50", "1–12 / 50"},
      // Calendar tab.
      {"CalendarNoTasks", [](const Catalog& c) { return c.CalendarNoTasks(); },
       "No tasks for this day.", "Нет задач на этот день."},
      {"CalendarTaskWater", [](const Catalog& c) { return c.CalendarTaskWater("Cactus"); },
       "Water Cactus", "Полить Cactus"},
      {"CalendarTaskCompleted", [](const Catalog& c) { return c.CalendarTaskCompleted("Cactus"); },
       "✓ Task completed: Cactus", "✓ Задача выполнена: Cactus"},
      {"CalendarTaskUnchecked", [](const Catalog& c) { return c.CalendarTaskUnchecked("Cactus"); },
       "Task unchecked: Cactus", "Задача снята: Cactus"},
      {"CalendarTaskAlreadyWatered",
       [](const Catalog& c) { return c.CalendarTaskAlreadyWatered("Cactus"); },
       "Already watered today: Cactus", "Уже полито сегодня: Cactus"},
      {"CalendarMonthTitle", [](const Catalog& c) { return c.CalendarMonthTitle(2026, 12); },
       "📅 December 2026", "📅 Декабрь 2026"},
      {"CalendarSelectedDayTitle", [&](const Catalog& c) { return c.CalendarSelectedDayTitle(d); },
       "May 3:", "3 мая:"},
      {"FormatDate", [&](const Catalog& c) { return c.FormatDate(d); }, "May 3", "3 мая"},
      {"FormatDateTime", [&](const Catalog& c) { return c.FormatDateTime(d); }, "May 3 07:04",
       "3 май 07:04"},
      {"FormatLogLine",
       [&](const Catalog& c) { return c.FormatLogLine(d, "Plant added to greenhouse"); },
       "May 3 — Plant added to greenhouse", "3 мая — Растение добавлено в оранжерею"},
      // Settings tab.
      {"SettingsTitle", [](const Catalog& c) { return c.SettingsTitle(); }, "⚙ Settings",
       "⚙ Настройки"},
      {"SettingsOptionLanguage", [](const Catalog& c) { return c.SettingsOptionLanguage(); },
       "Language", "Язык"},
      {"SettingsOptionAutoBackup", [](const Catalog& c) { return c.SettingsOptionAutoBackup(); },
       "Auto-backup", "Автобэкап"},
      {"SettingsOptionTransparent", [](const Catalog& c) { return c.SettingsOptionTransparent(); },
       "Transparent mode", "Прозрачный режим"},
      {"SettingsOptionFastBoot", [](const Catalog& c) { return c.SettingsOptionFastBoot(); },
       "Fastboot", "Быстрое включение"},
      {"SettingsOptionCity", [](const Catalog& c) { return c.SettingsOptionCity(); }, "City",
       "Город"},
      {"SettingsOptionWeatherRefresh",
       [](const Catalog& c) { return c.SettingsOptionWeatherRefresh(); }, "Weather refresh",
       "Обновление погоды"},
      {"SettingsOptionDefaultInterval",
       [](const Catalog& c) { return c.SettingsOptionDefaultInterval(); },
       "Default watering interval", "Интервал полива по умолчанию"},
      {"SettingsOptionFallbackTemp",
       [](const Catalog& c) { return c.SettingsOptionFallbackTemp(); }, "Fallback temperature",
       "Стандартная температура"},
      {"SettingsOptionBackup", [](const Catalog& c) { return c.SettingsOptionBackup(); }, "Backup",
       "Бэкап"},
      {"SettingsOptionDatabase", [](const Catalog& c) { return c.SettingsOptionDatabase(); },
       "Database", "База данных"},
      {"SettingsOptionConfig", [](const Catalog& c) { return c.SettingsOptionConfig(); }, "Config",
       "Конфиг"},
      {"SettingsOptionConfigBackup",
       [](const Catalog& c) { return c.SettingsOptionConfigBackup(); }, "Config backup",
       "Бэкап конфига"},
      {"SettingsYes", [](const Catalog& c) { return c.SettingsYes(); }, "Yes", "Да"},
      {"SettingsNo", [](const Catalog& c) { return c.SettingsNo(); }, "No", "Нет"},
      {"SettingsWeatherRefreshValue",
       [](const Catalog& c) { return c.SettingsWeatherRefreshValue(10); }, "10 min", "10 мин"},
      {"SettingsDefaultIntervalValue",
       [](const Catalog& c) { return c.SettingsDefaultIntervalValue(7); }, "7 days", "7 дн."},
      {"SettingsFallbackTempValue",
       [](const Catalog& c) { return c.SettingsFallbackTempValue(20); }, "20.0°C", "20.0°C"},
      {"SettingsCityInputPlaceholder",
       [](const Catalog& c) { return c.SettingsCityInputPlaceholder(); }, "type city name...",
       "введите название города..."},
      {"SettingsCityNotSelected", [](const Catalog& c) { return c.SettingsCityNotSelected(); },
       "not selected", "не выбран"},
      {"SettingsCityResults", [](const Catalog& c) { return c.SettingsCityResults(); },
       "Suggestions:", "Подсказки:"},
      {"SettingsDescLanguage", [](const Catalog& c) { return c.SettingsDescLanguage(); },
       "Interface language: Russian or English.", "Язык интерфейса: русский или English."},
      {"SettingsDescAutoBackup", [](const Catalog& c) { return c.SettingsDescAutoBackup(); },
       "Copy the database and settings.toml to backup files on each startup.",
       "Копировать базу и settings.toml в файлы бэкапа при каждом запуске."},
      {"SettingsDescTransparent", [](const Catalog& c) { return c.SettingsDescTransparent(); },
       "Disable UI backgrounds so the terminal wallpaper shows through (handy in tile WMs).",
       "Отключает фоновые цвета интерфейса, чтобы фон терминала просвечивался (удобно в тайловых "
       "WM)."},
      {"SettingsDescFastBoot", [](const Catalog& c) { return c.SettingsDescFastBoot(); },
       "Skip the splash screen and open the plant dashboard immediately on startup.",
       "Пропускать заставку и сразу открывать карточки растений при старте."},
      {"SettingsDescCity", [](const Catalog& c) { return c.SettingsDescCity(); },
       "City for weather (Open-Meteo). Used to adjust outdoor watering from rain and temperature.",
       "Город для погоды (Open-Meteo). Нужен для коррекции полива уличных растений по дождю и "
       "температуре."},
      {"SettingsDescWeatherRefresh",
       [](const Catalog& c) { return c.SettingsDescWeatherRefresh(); },
       "How often to fetch weather from the API (minutes). Use ←/→ to adjust by 1; you can also "
       "edit settings.toml.",
       "Как часто запрашивать погоду по API (минуты). ←/→ меняют на 1; можно править "
       "settings.toml."},
      {"SettingsDescDefaultInterval",
       [](const Catalog& c) { return c.SettingsDescDefaultInterval(); },
       "Default watering cycle in days for newly added plants.",
       "Интервал полива по умолчанию в днях для новых растений."},
      {"SettingsDescFallbackTemp", [](const Catalog& c) { return c.SettingsDescFallbackTemp(); },
       "Air temperature (°C) for drying calculations when live weather is unavailable.",
       "Температура воздуха (°C) для расчёта увядания, когда нет данных погоды."},
      // Weather line.
      {"WeatherHeaderDefaultCity", [](const Catalog& c) { return c.WeatherHeaderDefaultCity(); },
       "City", "Город"},
      {"WeatherHeaderLive",
       [](const Catalog& c) { return c.WeatherHeaderLive("Moscow", 21.46, "clear"); },
       "Moscow: 21.5°C, clear", "Moscow: 21.5°C, clear"},
      {"WeatherLoading", [](const Catalog& c) { return c.WeatherLoading("City"); },
       "City: loading...", "City: загрузка..."},
      {"WeatherUnavailable", [](const Catalog& c) { return c.WeatherUnavailable("Москва"); },
       "Москва: unavailable", "Москва: недоступна"},
      // Command-line reports.
      {"CLIHeaderPlant", [](const Catalog& c) { return c.CLIHeaderPlant(); }, "PLANT", "РАСТЕНИЕ"},
      {"CLIHeaderStatus", [](const Catalog& c) { return c.CLIHeaderStatus(); }, "STATUS", "СТАТУС"},
      {"CLIHeaderWatering", [](const Catalog& c) { return c.CLIHeaderWatering(); }, "WATERING",
       "ПОЛИВ"},
      {"CLINoPlants", [](const Catalog& c) { return c.CLINoPlants(); }, "No plants yet.",
       "Растений пока нет."},
      {"CLIWateringAlready", [](const Catalog& c) { return c.CLIWateringAlready(); },
       "Already watered", "Уже полито"},
      {"CLIWateringUrgent", [](const Catalog& c) { return c.CLIWateringUrgent(); }, "URGENT!",
       "СРОЧНО!"},
      {"CLIPlantName outdoor", [](const Catalog& c) { return c.CLIPlantName("Rose", true); },
       "Rose (outdoor)", "Rose (улица)"},
      {"CLIPlantName indoor", [](const Catalog& c) { return c.CLIPlantName("Rose", false); },
       "Rose (indoor)", "Rose (комната)"},
      {"PlantTypeLabel outdoor",
       [](const Catalog& c) { return c.PlantTypeLabel(plant("terrace", true)); },
       "Outdoor (Terrace)", "Улица (Терраса)"},
      {"PlantTypeLabel other place",
       [](const Catalog& c) { return c.PlantTypeLabel(plant("Кухня", false)); }, "Indoor (Кухня)",
       "Комната (Кухня)"},
      // About screen pieces.
      {"SplashPlantStatusBoard", [](const Catalog& c) { return c.SplashPlantStatusBoard(); },
       "Plant Status Board", "Панель статуса растений"},
      {"ErrorQuit", [](const Catalog& c) { return c.ErrorQuit(Error::New("disk I/O error")); },
       "Error: disk I/O error\nPress q to quit.", "Ошибка: disk I/O error\nНажмите q для выхода."},
      {"ErrorQuit text", [](const Catalog& c) { return c.ErrorQuit("locked"); },
       "Error: locked\nPress q to quit.", "Ошибка: locked\nНажмите q для выхода."},
  };
  // The third catalog is built from the code "de", which is not a supported language. It goes
  // through the same parsing step that turns a language code into a language value.
  const Catalog en(model::Language::English), ru(model::Language::Russian),
      unknown(model::ParseLanguage("de"));
  // The checks are EXPECT rather than ASSERT, so one wrong text does not stop the loop and a
  // single run reports the mismatches of the whole table.
  for (const auto& c : cases) {
    EXPECT_EQ(c.message(en), c.en) << c.name;
    EXPECT_EQ(c.message(ru), c.ru) << c.name;
    // An unsupported language code must end in the Russian text, not in an empty string or in
    // English. That is why this line compares with the Russian column.
    EXPECT_EQ(c.message(unknown), c.ru) << c.name;
  }
}

// Russian is the default at construction too, so code that makes a catalog without naming a
// language gets Russian texts. English appears only when it is asked for.
TEST(Catalog, RussianUnlessEnglish) {
  // With no argument the catalog must behave like one built for Russian, which the next line
  // checks with the same message.
  EXPECT_EQ(Catalog().TabAbout(), "О программе");
  EXPECT_EQ(Catalog(model::Language::Russian).TabAbout(), "О программе");
  EXPECT_EQ(Catalog(model::Language::English).TabAbout(), "About");
}

// Parsing ignores letter case and white space around the code, then wants the whole remainder to
// be "en"; anything else becomes Russian. It never reports an error, so a caller cannot tell a
// mistyped code from a chosen "ru".
TEST(Language, ParseCodeAndToggle) {
  // "\ten\n" is trimmed to "en" and accepted. "english" only begins with the code and "e n" has a
  // blank inside, so both fall back to "ru", as the empty string does.
  const std::pair<const char*, const char*> parses[] = {
      {"en", "en"},  {" en ", "en"}, {"EN", "en"}, {"\ten\n", "en"},  {"ru", "ru"},
      {" RU", "ru"}, {"de", "ru"},   {"", "ru"},   {"english", "ru"}, {"e n", "ru"},
  };
  for (const auto& [text, want] : parses) {
    // Turning the parsed value back into its code checks both conversions in one go. The input is
    // printed between quotes because blanks, tabs and the empty string would be invisible in a
    // failure message.
    EXPECT_EQ(model::LanguageCode(model::ParseLanguage(text)), want) << '"' << text << '"';
  }

  // With two languages, "the other one" is a plain toggle, and applying it twice returns to the
  // start. A third language would need a different rule here and in whatever relies on the toggle.
  EXPECT_EQ(model::OtherLanguage(model::Language::English), model::Language::Russian);
  EXPECT_EQ(model::OtherLanguage(model::Language::Russian), model::Language::English);
}

// Russian picks one of three noun forms from the end of the number: день after a final 1, дня
// after a final 2 to 4, дней otherwise, with 11 to 14 taking дней in spite of their last digit.
// English only separates 1 from the rest. The numbers are chosen around those borders.
TEST(Catalog, RussianAndEnglishPlurals) {
  const Catalog en(model::Language::English), ru(model::Language::Russian);
  // Counts below 1 are shown as 1, so -3 and 0 both read "In 1 day". The numbers above 100 show
  // that the last two digits decide: 111 and 112 end in 11 and 12 and take дней, while 101 takes
  // день and 122 takes дня.
  const std::tuple<int, const char*, const char*> days[] = {
      {-3, "In 1 day", "Через 1 день"},       {0, "In 1 day", "Через 1 день"},
      {1, "In 1 day", "Через 1 день"},        {2, "In 2 days", "Через 2 дня"},
      {4, "In 4 days", "Через 4 дня"},        {5, "In 5 days", "Через 5 дней"},
      {11, "In 11 days", "Через 11 дней"},    {12, "In 12 days", "Через 12 дней"},
      {14, "In 14 days", "Через 14 дней"},    {21, "In 21 days", "Через 21 день"},
      {22, "In 22 days", "Через 22 дня"},     {25, "In 25 days", "Через 25 дней"},
      {101, "In 101 days", "Через 101 день"}, {111, "In 111 days", "Через 111 дней"},
      {112, "In 112 days", "Через 112 дней"}, {122, "In 122 days", "Через 122 дня"},
  };
  // The number is printed on failure, since neighbouring rows differ only in the count.
  for (const auto& [n, wantEn, wantRu] : days) {
    EXPECT_EQ(en.CLIWateringInDays(n), wantEn) << n;
    EXPECT_EQ(ru.CLIWateringInDays(n), wantRu) << n;
  }

  // In this message the verb agrees with the count instead of a noun. The languages part at 21:
  // English says "21 need", Russian uses the singular "21 требует" because the number ends in 1.
  // 11 and 111 stay plural in both. A count of 0 is shown as 1, as with the days above.
  const std::tuple<int, const char*, const char*> needs[] = {
      {0, "💧 vesk: 1 needs watering!", "💧 vesk: 1 требует полива!"},
      {1, "💧 vesk: 1 needs watering!", "💧 vesk: 1 требует полива!"},
      {2, "💧 vesk: 2 need watering!", "💧 vesk: 2 требуют полива!"},
      {3, "💧 vesk: 3 need watering!", "💧 vesk: 3 требуют полива!"},
      {5, "💧 vesk: 5 need watering!", "💧 vesk: 5 требуют полива!"},
      {11, "💧 vesk: 11 need watering!", "💧 vesk: 11 требуют полива!"},
      {21, "💧 vesk: 21 need watering!", "💧 vesk: 21 требует полива!"},
      {111, "💧 vesk: 111 need watering!", "💧 vesk: 111 требуют полива!"},
  };
  for (const auto& [n, wantEn, wantRu] : needs) {
    // The text is the full line including the icon and the program name, so a change to either
    // breaks these rows along with the plural ones.
    EXPECT_EQ(en.CLISummaryNeedsWater(n), wantEn) << n;
    EXPECT_EQ(ru.CLISummaryNeedsWater(n), wantRu) << n;
  }
}

// Wherever a count meets a noun, the noun takes the count's form.
TEST(Catalog, EveryCountTakesItsNounsForm) {
  const Catalog en(model::Language::English), ru(model::Language::Russian);
  // The word for "every" has to agree as well as the noun. 21 gives "каждый 21 день" but 22 gives
  // "каждые 22 дня", and 111 goes back to "каждые 111 дней". A fix to the noun alone would leave
  // the first word wrong for 1 and 21.
  const std::tuple<int, const char*, const char*> cycles[] = {
      {1, "every 1 day.", "каждый 1 день."},     {2, "every 2 days.", "каждые 2 дня."},
      {4, "every 4 days.", "каждые 4 дня."},     {5, "every 5 days.", "каждые 5 дней."},
      {11, "every 11 days.", "каждые 11 дней."}, {14, "every 14 days.", "каждые 14 дней."},
      {20, "every 20 days.", "каждые 20 дней."}, {21, "every 21 days.", "каждый 21 день."},
      {22, "every 22 days.", "каждые 22 дня."},  {111, "every 111 days.", "каждые 111 дней."},
  };
  for (const auto& [n, wantEn, wantRu] : cycles) {
    // The table holds only the part that varies; the fixed beginning is put in front here, as a
    // std::string so that + joins the two texts.
    EXPECT_EQ(en.DetailBaseCycle(n), std::string("Base cycle: ") + wantEn) << n;
    EXPECT_EQ(ru.DetailBaseCycle(n), std::string("Базовый цикл: ") + wantRu) << n;
  }

  // The form also depends on the grammar around the number, so one rule for the nominative is not
  // enough. After "до" the genitive gives "до 21 дня" and "до 2 дней", and after "к" the dative
  // gives "к 21 уличному растению". Other texts avoid the question: "дн." is the same for any
  // count, and "Полито растений: 1" puts the noun before the number.
  const MessageCase counted[] = {
      {"StatusWateredMany 1", [](const Catalog& c) { return c.StatusWateredMany(1, "Mint"); },
       "Watered 1 plant: Mint", "Полито растений: 1 — Mint"},
      {"UndoWhatWateringMany 1", [](const Catalog& c) { return c.UndoWhatWateringMany(1); },
       "watering of 1 plant", "полив растений: 1"},
      {"PostponeTip 1", [](const Catalog& c) { return c.PostponeTip(1); },
       "Tip: 1 postponement in a row — consider increasing base cycle by +1 day.",
       "Подсказка: 1 отложение подряд — увеличьте базовый цикл на +1 день."},
      {"PostponeTip 5", [](const Catalog& c) { return c.PostponeTip(5); },
       "Tip: 5 postponements in a row — consider increasing base cycle by +1 day.",
       "Подсказка: 5 отложений подряд — увеличьте базовый цикл на +1 день."},
      {"StatusRainApplied 1", [](const Catalog& c) { return c.StatusRainApplied(1, 3); },
       "Weather adjustment applied for 1 outdoor plant (3.0mm)",
       "Погодная корректировка применена к 1 уличному растению (3.0мм)"},
      {"StatusRainApplied 21", [](const Catalog& c) { return c.StatusRainApplied(21, 3); },
       "Weather adjustment applied for 21 outdoor plants (3.0mm)",
       "Погодная корректировка применена к 21 уличному растению (3.0мм)"},
      {"LogIntervalSuggestion 21", [](const Catalog& c) { return c.LogIntervalSuggestion(21); },
       "Recommendation: increase cycle to 21 days", "Рекомендация: увеличить цикл до 21 дня"},
      {"LogIntervalSuggestion 2", [](const Catalog& c) { return c.LogIntervalSuggestion(2); },
       "Recommendation: increase cycle to 2 days", "Рекомендация: увеличить цикл до 2 дней"},
      {"LogPlantUpdated 1", [](const Catalog& c) { return c.LogPlantUpdated(1); },
       "Plant settings updated (cycle: 1 day)", "Настройки растения обновлены (цикл: 1 дн.)"},
      {"SettingsDefaultIntervalValue 1",
       [](const Catalog& c) { return c.SettingsDefaultIntervalValue(1); }, "1 day", "1 дн."},
      {"SettingsDefaultIntervalChanged 1",
       [](const Catalog& c) { return c.SettingsDefaultIntervalChanged(1); },
       "Default watering interval: 1 day", "Интервал полива по умолчанию: 1 дн."},
      {"NotifyTitle 21", [](const Catalog& c) { return c.NotifyTitle(21); },
       "💧 21 plants need water", "💧 21 растение требует полива"},
      {"NotifyTitle 3", [](const Catalog& c) { return c.NotifyTitle(3); }, "💧 3 plants need water",
       "💧 3 растения требуют полива"},
  };
  // These rows share the row type of the big table but live apart from it, so that the counts at
  // the borders sit together. The Russian fallback for an unknown language is not repeated here.
  for (const MessageCase& c : counted) {
    EXPECT_EQ(c.message(en), c.en) << c.name;
    EXPECT_EQ(c.message(ru), c.ru) << c.name;
  }
}

// Dates are read in the zone the time carries, not in UTC or the process's zone.
TEST(Catalog, DatesUseTheTimesOwnZone) {
  // Half past ten in the evening, UTC, on the last day of the year is chosen so that a shift of
  // three hours changes the day, the month and the year at once.
  const Time lateUTC = Time::Date(2026, 12, 31, 22, 30, 0, 0, Zone::UTC());
  // The same instant seen in another zone: 22:30 plus 3 hours is 01:30 on January 1. Only the zone
  // carried by the value differs from the line above.
  const Time inMoscow = lateUTC.In(moscow());
  const Catalog en(model::Language::English), ru(model::Language::Russian);
  // The two values are one instant, yet must print as different days. If the formatter converted
  // to UTC or to the local zone first, one of these two lines would fail whatever that zone is.
  EXPECT_EQ(en.FormatDate(lateUTC), "December 31");
  EXPECT_EQ(en.FormatDate(inMoscow), "January 1");
  EXPECT_EQ(ru.FormatDate(inMoscow), "1 января");
  // The hour has to move together with the date: 01:30 and January, not 22:30 with the new day or
  // 01:30 with the old one.
  EXPECT_EQ(en.FormatDateTime(inMoscow), "Jan 1 01:30");
  EXPECT_EQ(ru.FormatDateTime(lateUTC), "31 дек 22:30");
}

// Goes through the twelve months in each form the catalog prints. English needs a full and a short
// name; Russian needs the genitive inside a date, the nominative in a title and a short form
// beside a time.
TEST(Catalog, MonthNamesInEveryForm) {
  // The arrays run from January at index 0 and must stay in calendar order, because the loop below
  // finds a name by position.
  const char* enFull[] = {"January", "February", "March",     "April",   "May",      "June",
                          "July",    "August",   "September", "October", "November", "December"};
  const char* enShort[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                           "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  // Genitive, as in "14 января", used where a day number stands before the month.
  const char* ruGenitive[] = {"января", "февраля", "марта",    "апреля",  "мая",    "июня",
                              "июля",   "августа", "сентября", "октября", "ноября", "декабря"};
  // The short forms are not simply cut from the genitive: May is "май" here but "мая" above.
  const char* ruShort[] = {"янв", "фев", "мар", "апр", "май", "июн",
                           "июл", "авг", "сен", "окт", "ноя", "дек"};
  // Nominative with a capital letter, used when the month stands alone with the year, as in
  // "Январь 2027".
  const char* ruNominative[] = {"Январь", "Февраль", "Март",     "Апрель",  "Май",    "Июнь",
                                "Июль",   "Август",  "Сентябрь", "Октябрь", "Ноябрь", "Декабрь"};
  const Catalog en(model::Language::English), ru(model::Language::Russian);
  for (int m = 1; m <= 12; ++m) {
    // Hour 9 and minute 5 show that both parts of the time are padded to two digits, giving
    // "09:05". The day is not padded: 3 May prints as "May 3" in the message table.
    const Time t = Time::Date(2026, m, 14, 9, 5, 0, 0, moscow());
    // Months count from 1 in the date and from 0 in the arrays, so month 5 reads index 4.
    const int i = m - 1;
    EXPECT_EQ(en.FormatDate(t), std::string(enFull[i]) + " 14");
    EXPECT_EQ(ru.FormatDate(t), std::string("14 ") + ruGenitive[i]);
    EXPECT_EQ(en.FormatDateTime(t), std::string(enShort[i]) + " 14 09:05");
    EXPECT_EQ(ru.FormatDateTime(t), std::string("14 ") + ruShort[i] + " 09:05");
    // The short date is the date part of the date with time, without the clock. It must use the
    // short month name, not the full one that FormatDate gives.
    EXPECT_EQ(en.FormatShortDate(t), std::string(enShort[i]) + " 14");
    EXPECT_EQ(ru.FormatShortDate(t), std::string("14 ") + ruShort[i]);
    // The title takes a year and a month number instead of a date, with months from 1 as above.
    // Passing the array index would show the month before.
    EXPECT_EQ(en.CalendarMonthTitle(2027, m), std::string("📅 ") + enFull[i] + " 2027");
    EXPECT_EQ(ru.CalendarMonthTitle(2027, m), std::string("📅 ") + ruNominative[i] + " 2027");
  }
  // The names begin with Sunday in both languages, so index 0 is Sunday even in Russian, where
  // weeks usually begin on Monday. Code that shows a week starting on Monday has to rotate the
  // list itself.
  EXPECT_EQ(en.CalendarWeekdays(),
            (std::vector<std::string>{"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"}));
  EXPECT_EQ(ru.CalendarWeekdays(),
            (std::vector<std::string>{"Вс", "Пн", "Вт", "Ср", "Чт", "Пт", "Сб"}));
}

// The codes are the WMO weather codes that Open-Meteo reports. Several codes can share one label,
// and a number without a label must still give a readable word.
TEST(Catalog, WeatherCodeLabels) {
  // The first column is a list because some codes differ only in a detail that the label drops: 45
  // and 48 are both fog. The last row probes the fallback with gaps between known codes (4, 46,
  // 97), a negative number and one just above the highest known code, 99.
  const std::tuple<std::vector<int>, const char*, const char*> codes[] = {
      {{0}, "clear", "ясно"},
      {{1}, "mainly clear", "преимущественно ясно"},
      {{2}, "partly cloudy", "переменная облачность"},
      {{3}, "overcast", "пасмурно"},
      {{45, 48}, "fog", "туман"},
      {{51}, "light drizzle", "слабая морось"},
      {{53}, "drizzle", "морось"},
      {{55}, "heavy drizzle", "сильная морось"},
      {{56, 57}, "freezing drizzle", "ледяная морось"},
      {{61}, "light rain", "слабый дождь"},
      {{63}, "rain", "дождь"},
      {{65}, "heavy rain", "сильный дождь"},
      {{66, 67}, "freezing rain", "ледяной дождь"},
      {{71}, "light snow", "слабый снег"},
      {{73}, "snow", "снег"},
      {{75}, "heavy snow", "сильный снег"},
      {{77}, "snow grains", "снежные зерна"},
      {{80}, "light rain showers", "слабые ливни"},
      {{81}, "rain showers", "ливни"},
      {{82}, "violent showers", "сильные ливни"},
      {{85, 86}, "snow showers", "снежные заряды"},
      {{95}, "thunderstorm", "гроза"},
      {{96, 99}, "thunderstorm with hail", "гроза с градом"},
      {{4, -1, 46, 97, 100}, "unknown", "неизвестно"},
  };
  const Catalog en(model::Language::English), ru(model::Language::Russian);
  for (const auto& [list, wantEn, wantRu] : codes) {
    for (int code : list) {
      // The code itself is printed on failure, because a row can hold several and its label would
      // not say which one went wrong.
      EXPECT_EQ(en.WeatherCodeLabel(code), wantEn) << code;
      EXPECT_EQ(ru.WeatherCodeLabel(code), wantRu) << code;
    }
  }
}

// Three places are known, each by its stored key, its English label and its Russian label, so a
// location typed in one language is shown properly in the other. Any other text is the user's own
// and comes back unchanged.
TEST(Catalog, LocationLabelsMatchExactSpellingsOnly) {
  // Matching is exact, unlike the parsing of language codes: "OFFICE", " office" and "living room"
  // in small letters are not recognised and stay as typed. The empty string stays empty as well,
  // and is not replaced by a placeholder.
  const std::tuple<const char*, const char*, const char*> cases[] = {
      {"office", "Office", "Кабинет"},
      {"Office", "Office", "Кабинет"},
      {"Кабинет", "Office", "Кабинет"},
      {"terrace", "Terrace", "Терраса"},
      {"Terrace", "Terrace", "Терраса"},
      {"Терраса", "Terrace", "Терраса"},
      {"living_room", "Living Room", "Гостиная"},
      {"Living Room", "Living Room", "Гостиная"},
      {"Гостиная", "Living Room", "Гостиная"},
      {"OFFICE", "OFFICE", "OFFICE"},
      {"living room", "living room", "living room"},
      {" office", " office", " office"},
      {"garage", "garage", "garage"},
      {"", "", ""},
  };
  const Catalog en(model::Language::English), ru(model::Language::Russian);
  for (const auto& [text, wantEn, wantRu] : cases) {
    // The English result for a Russian label matters as much as the reverse: "Гостиная" must read
    // "Living Room" once the interface is switched.
    EXPECT_EQ(en.Location(text), wantEn) << text;
    EXPECT_EQ(ru.Location(text), wantRu) << text;
  }
}

// Log entries are stored as finished text, so showing them in the other language means finding the
// whole text among known ones. A changed wording in the catalog therefore also affects entries
// that were stored before the change.
TEST(Catalog, TranslatesStoredCareLogTexts) {
  // A stored text in its two languages. The pair is used in both directions, but the directions
  // are not equal, which is what the flag records.
  struct Pair {
    const char* en;
    const char* ru;
    // True when the Russian catalog knows the English text and turns it into Russian. When false,
    // the Russian reader sees the English text as it was stored.
    bool englishRecognised;
  };
  // For "Thirst stable at 80%" the English catalog translates the Russian twin, while the Russian
  // catalog leaves the English text alone. The numbers in these rows are part of fixed texts:
  // "12мм" is matched as written and is not a placeholder.
  const Pair pairs[] = {
      {"Normal watering (2L water added)", "Полив нормальный (внесено 2л воды)", true},
      {"Thirst stable at 80%", "Жажда стабильна на 80%", false},
      {"Watered by rain — heavy precipitation (12mm)", "Полит дождём — сильные осадки (12мм)",
       false},
      {"Postponed due to rain: +20% water", "Перенесён из-за дождя: +20% воды", false},
      {"Critical thirst — WATER TODAY!", "Критическая жажда — ПОЛИТЬ СЕГОДНЯ!", false},
      {"Watering postponed (+1 day)", "Полив отложен (+1 день)", true},
      {"Watering postponed again (+1 day)", "Полив отложен повторно (+1 день)", true},
      {"Plant added to greenhouse", "Растение добавлено в оранжерею", true},
      {"Plant removed from greenhouse", "Растение удалено из оранжереи", true},
  };
  const Catalog en(model::Language::English), ru(model::Language::Russian);
  for (const auto& p : pairs) {
    // Russian is always recognised.
    EXPECT_EQ(en.TranslateLogMessage(p.ru), p.en);
    // A text already in the reader's language must come back unchanged, so translating can be
    // applied to an entry without first knowing its language.
    EXPECT_EQ(ru.TranslateLogMessage(p.ru), p.ru);
    // English only where marked; otherwise it stays as stored.
    EXPECT_EQ(ru.TranslateLogMessage(p.en), p.englishRecognised ? p.ru : p.en) << p.en;
    EXPECT_EQ(en.TranslateLogMessage(p.en), p.en);
  }

  // Texts with numbers filled in, near misses and unknown texts are shown as stored.
  for (const Catalog& c : {en, ru}) {
    // These pin how strict the match is. A small first letter or one blank at the end is enough to
    // miss, and a rain message with its amounts filled in, such as 4.0 mm, is not taken apart to
    // translate the words around the numbers. An empty text stays empty.
    for (const char* text :
         {"Watered by rain — heavy precipitation (4.0mm)",
          "Postponed due to rain (4.0mm): +10% water, 12.0h shift",
          "Перенесён из-за дождя (4.0мм): +10% воды, сдвиг 12.0 ч",
          "Recommendation: increase cycle to 8 days", "plant added to greenhouse",
          "Полив отложен (+1 день) ", "", "Repotted"}) {
      // The text comes back character for character, with no marker to say that it was not
      // translated.
      EXPECT_EQ(c.TranslateLogMessage(text), text);
    }
  }

  // The stored messages of the catalog round-trip through the other language.
  EXPECT_EQ(ru.TranslateLogMessage(en.LogWateredNormal()), ru.LogWateredNormal());
  // Ties the writing side to the reading side: what LogPostponed stores under Russian must be
  // found by the English lookup. Rewording the message without updating the lookup makes these
  // lines fail.
  EXPECT_EQ(en.TranslateLogMessage(ru.LogPostponed()), en.LogPostponed());
  EXPECT_EQ(ru.TranslateLogMessage(en.LogPlantAdded()), ru.LogPlantAdded());
  // The log line puts the date in front and runs the text through the same translation, so a
  // Russian entry reads as English after "May 3 — ". Callers need not translate it beforehand.
  EXPECT_EQ(en.FormatLogLine(may3(), "Полив отложен (+1 день)"),
            "May 3 — Watering postponed (+1 day)");
}

// Compares the lists as a whole, so the order, the number of lines and the empty lines between the
// blocks are fixed together with the wording.
TEST(Catalog, AboutLines) {
  // The version stands here as plain text, and the About test in the terminal waits for the same
  // "vesk (v0.1.1)", so a new version has to be entered in both. The values after the labels line
  // up because each label is padded to 8 characters, the width of "Contact:", and followed by one
  // blank.
  const std::vector<std::string> wantEn = {
      "vesk (v0.1.1)",
      "Plant Status Board",
      "",
      "Tracks your plants and reminds you when to water them.",
      "",
      "Dynamic calculation (outdoor plants):",
      "• Seasonality:  more watering in summer, less in winter (dormancy)",
      "• Temperature: heat speeds drying, cool weather slows it",
      "• Rain:        1–10 mm — watering later, >10 mm — already watered",
      "",
      "Author:  vesk contributors",
      "Contact: —",
      "GitHub:  —",
  };
  // Here the widest label is "Контакты:", so the padding differs from the English list: "GitHub:"
  // is followed by three blanks instead of two.
  const std::vector<std::string> wantRu = {
      "vesk (v0.1.1)",
      "Панель статуса растений",
      "",
      "Следит за вашими растениями и подсказывает, когда их поливать.",
      "",
      "Динамический расчет (для открытого грунта):",
      "• Сезонность:  летом — полив чаще, зимой — реже (анабиоз)",
      "• Температура: жара ускоряет высыхание, прохлада замедляет",
      "• Осадки:      1–10 мм — полив позже, >10 мм — уже полито",
      "",
      // Widths count characters, not bytes: "Контакты:" is 9 of them.
      "Автор:    участники vesk",
      "Контакты: —",
      "GitHub:   —",
  };
  EXPECT_EQ(Catalog(model::Language::English).AboutInfoLines(), wantEn);
  EXPECT_EQ(Catalog(model::Language::Russian).AboutInfoLines(), wantRu);

  // "Автор:" has 6 characters, so width 9 adds 3 blanks, and one more separates the value, 4 in
  // total. In UTF-8 the label takes 11 bytes; counting those would find it wider than 9 already
  // and add no padding.
  EXPECT_EQ(aboutAlignLabelValue("Автор:", "x", 9), "Автор:    x");
  // A label longer than the width, 9 characters against 4, is neither cut nor run into its value:
  // one blank still stands between them.
  EXPECT_EQ(aboutAlignLabelValue("Контакты:", "x", 4), "Контакты: x");
}

// Each hint names the key its click stands for; hints that only explain keys have none.
TEST(Catalog, FooterHintLists) {
  using Hints = std::vector<FooterHint>;
  const Catalog en(model::Language::English), ru(model::Language::Russian);

  // The third text is the key a click sends, and it can be only one of those shown: "Enter/y"
  // sends enter and "n/Esc" sends n. The arrows leave it out, because a click on them could not
  // say which direction is meant.
  EXPECT_EQ(en.FooterBackupConfirmHints(),
            (Hints{{"← →", "select"}, {"Enter/y", "yes", "enter"}, {"n/Esc", "no", "n"}}));
  EXPECT_EQ(ru.FooterBackupConfirmHints(),
            (Hints{{"← →", "выбор"}, {"Enter/y", "да", "enter"}, {"n/Esc", "нет", "n"}}));

  // The key keeps its lower-case name "esc" in both languages while the label beside it is
  // translated. The key names are not texts for the reader and must not follow the language.
  EXPECT_EQ(en.FooterOverlayHints(), (Hints{{"Esc", "cancel", "esc"}}));
  EXPECT_EQ(ru.FooterOverlayHints(), (Hints{{"Esc", "отмена", "esc"}}));
}

// User text goes into messages verbatim: braces and percent signs are not format directives.
TEST(Catalog, UserTextIsNeverAFormat) {
  // Plant names and error texts are typed by users or come from other components, so they may
  // contain whatever a formatting library treats as special.
  const Catalog en(model::Language::English), ru(model::Language::Russian);
  // The name holds "{}" and "{0}", which would be replaced by arguments, and "100%s", which printf
  // would read as a directive, if the name were ever made part of the format string instead of an
  // argument.
  EXPECT_EQ(en.StatusWatered("{} 100%s {0}"), "Watered: {} 100%s {0} — tank at 100%");
  // Between the quotes stands a complete alignment directive. It has to appear in the title as
  // typed, not turn into padding.
  EXPECT_EQ(ru.DeleteConfirmTitle("{:>9}"), "⚠  Удалить растение «{:>9}»?");
  // A single opening brace is an error in a std::format string, not just a wrong result, so this
  // case would fail loudly if the error text were used as the format.
  EXPECT_EQ(en.ErrorQuit(Error::New("near \"{\": syntax error")),
            "Error: near \"{\": syntax error\nPress q to quit.");
}

// A journal entry reads as its kind in the reader's language, then its text
// unless the text is only a kind's label as stored in either language; a
// note reads as its text, translated when the program wrote it.
TEST(Catalog, CareEventTextOfJournalEntries) {
  // Two things are decided for an entry: whether its kind has a label to put in front, and whether
  // its text says more than that label does.
  const Catalog en(model::Language::English), ru(model::Language::Russian);
  struct Case {
    // The views point at string literals, which live as long as the program, so the rows need no
    // copies of their own.
    std::string_view type, message, english, russian;
  };
  // "fertilized" with "NPK 5 ml" becomes label, colon, text. "repotted" with "Пересадка" holds
  // nothing but the label, so an English reader sees "Repotted" alone and not "Repotted:
  // Пересадка". An empty text also leaves just the label, without a colon, but an empty note gives
  // an empty line. The last row shows that a label's wording is not translated under a kind it
  // does not belong to: "alert" keeps "Pruned" in Russian.
  const Case cases[] = {
      {"fertilized", "NPK 5 ml", "Fertilised: NPK 5 ml", "Подкормка: NPK 5 ml"},
      {"repotted", "Пересадка", "Repotted", "Пересадка"},
      {"pruned", "Pruned", "Pruned", "Обрезка"},
      {"note", "Демо: 85% влажности", "Демо: 85% влажности", "Демо: 85% влажности"},
      {"note", "Plant added to greenhouse", "Plant added to greenhouse",
       "Растение добавлено в оранжерею"},
      {"note", "Заметка", "Note", "Заметка"},
      {"note", "", "", ""},
      {"fertilized", "", "Fertilised", "Подкормка"},
      {"watered", "Полив нормальный (внесено 2л воды)", "Normal watering (2L water added)",
       "Полив нормальный (внесено 2л воды)"},
      {"alert", "Pruned", "Pruned", "Pruned"},
  };
  for (const Case& c : cases) {
    // Only the kind is printed as a hint, and several rows share the kind "note", so the two texts
    // in the failure message are needed to find the row.
    EXPECT_EQ(en.CareEventText(c.type, c.message), c.english) << c.type;
    EXPECT_EQ(ru.CareEventText(c.type, c.message), c.russian) << c.type;
  }
}

}  // namespace
// The import's count line and the calendar feed's texts.
TEST(Catalog, GardenImportAndFeedTexts) {
  // Two counts meet in one sentence, and each must choose its own noun form without regard to the
  // other.
  const Catalog en(model::Language::English), ru(model::Language::Russian);
  // The struct has no name because the table declared with it is its only use.
  struct {
    // With 21 and 104 the Russian line reads "21 растение и 104 записи": the first number ends in
    // 1, the second in 4. With 22 and 12 it is "растения" but "записей", since 12 is one of the
    // teens. Zero entries take the plural in English and "записей" in Russian.
    int plants, entries;
    const char* wantEn;
    const char* wantRu;
  } imported[] = {
      {1, 1, "Imported 1 plant and 1 care-log entry",
       "Импортировано: 1 растение и 1 запись журнала ухода"},
      {9, 37, "Imported 9 plants and 37 care-log entries",
       "Импортировано: 9 растений и 37 записей журнала ухода"},
      {22, 12, "Imported 22 plants and 12 care-log entries",
       "Импортировано: 22 растения и 12 записей журнала ухода"},
      {111, 0, "Imported 111 plants and 0 care-log entries",
       "Импортировано: 111 растений и 0 записей журнала ухода"},
      {21, 104, "Imported 21 plants and 104 care-log entries",
       "Импортировано: 21 растение и 104 записи журнала ухода"},
  };
  // No row name is added to these checks, because both counts already appear in the compared text.
  for (const auto& c : imported) {
    EXPECT_EQ(en.CLIImported(c.plants, c.entries), c.wantEn);
    EXPECT_EQ(ru.CLIImported(c.plants, c.entries), c.wantRu);
  }
  // The feed's event title uses the same wording as the calendar tab's watering task, "Water
  // Cactus" and "Полить Cactus", but comes from a method of its own, so the two can be changed
  // apart.
  EXPECT_EQ(en.ICalSummary("Ficus"), "Water Ficus");
  EXPECT_EQ(ru.ICalSummary("Ficus"), "Полить Ficus");
  // The place goes through the same lookup as the location labels, so the stored key "living_room"
  // reads "Living Room". The level is shown as a whole percent and is rounded, not cut: 47.5 gives
  // 48. The two parts are separated by a plain line break.
  EXPECT_EQ(en.ICalDescription("living_room", 47.5), "Location: Living Room\nWater level: 48%");
  // A place outside the known ones is shown as the user typed it, even within the Russian text,
  // and a whole level such as 7 prints without a decimal part.
  EXPECT_EQ(ru.ICalDescription("balcony shelf", 7), "Место: balcony shelf\nУровень воды: 7%");
}

}  // namespace vesk::i18n
