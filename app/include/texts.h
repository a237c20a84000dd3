// The program's own texts, in UTF-8 as the screen and standard error show
// them. The result file gets those it holds converted to code page 866.
#pragma once

#include <string_view>

namespace app {

inline constexpr std::string_view kMenuLines[] = {
    "Решение систем линейных алгебраических уравнений",
    "Метод наискорейшего спуска",
    "",
    "1   - Ввести данные из файла",
    "2   - Ввести погрешность вычислений",
    "3   - Ввести максимальное кол-во шагов",
    "4   - Решить СЛАУ",
    "",
    "Esc - Выход",
    "",
    "",
};

inline constexpr std::string_view kFileNamePrompt = "Введите имя файла:";
inline constexpr std::string_view kCannotOpen = "Не могу открыть файл ";
inline constexpr std::string_view kAccuracyPrompt = "Введите погрешность вычислений (";
inline constexpr std::string_view kStepLimitPrompt = "Введите максимальное кол-во шагов (";
inline constexpr std::string_view kPromptEnd = "): ";

inline constexpr std::string_view kSolveHeading = "Решение СЛАУ";
inline constexpr std::string_view kAugmentedHeading = "Расширенная матрица системы:";
inline constexpr std::string_view kAccuracyLabel = "Погрешность: ";
inline constexpr std::string_view kStepLimitLabel = "Максимальное кол-во шагов: ";
inline constexpr std::string_view kSolutionLabel = "Решение: ";
inline constexpr std::string_view kCannotCreate = "Не могу создать файл ";
inline constexpr std::string_view kCannotWrite = "Не могу записать файл ";
inline constexpr std::string_view kResultFileName = "result.txt";

// The progress line of a long solve: "Шаг <k> из <max_step>, невязка <norm>".
inline constexpr std::string_view kProgressStep = "Шаг ";
inline constexpr std::string_view kProgressOf = " из ";
inline constexpr std::string_view kProgressResidual = ", невязка ";
// The progress line of a long load: "Чтение файла: <p> %", or "Чтение
// файла: <m> МиБ" when the file's size is not known.
inline constexpr std::string_view kProgressReading = "Чтение файла: ";
inline constexpr std::string_view kProgressPercent = " %";
inline constexpr std::string_view kProgressMebibytes = " МиБ";

// The usage text of --help and -h.
inline constexpr std::string_view kUsage =
    "Использование: slae [--help | --version]\n"
    "               slae [-e ПОГРЕШНОСТЬ] [-n ШАГИ] [-o ФАЙЛ] [-q] ФАЙЛ\n"
    "\n"
    "Решает систему линейных алгебраических уравнений A·x = b методом\n"
    "наискорейшего спуска. Без аргументов - меню. Клавиши меню: 1 - ввести\n"
    "данные из файла, 2 - погрешность вычислений, 3 - максимальное кол-во\n"
    "шагов, 4 - решить СЛАУ, Esc - выход. При вводе: Backspace и Delete\n"
    "стирают символ, Ctrl+U - строку, Enter завершает ввод, Ctrl+D в пустой\n"
    "строке - конец ввода. Клавиши, нажатые во время решения, пропадают.\n"
    "\n"
    "С ФАЙЛОМ - без меню: загружает систему из ФАЙЛА (- - стандартный ввод),\n"
    "решает её, выводит то же, что страница решения, и записывает отчёт.\n"
    "Код выхода: 0 - точность достигнута, 3 - шаги кончились раньше, 1 - файл\n"
    "не загружен или отчёт не записан, 2 - ошибка в аргументах.\n"
    "\n"
    "Файл данных: порядок n, затем n строк по n + 1 чисел матрицы [A | b],\n"
    "разделённых пробелами или переводами строк; или файл Matrix Market:\n"
    "[A | b] из n строк и n + 1 столбца, или квадратная A, а b - столбец в\n"
    "ИМЯ_b.mtx рядом с ней. Файл, сжатый gzip, читается как есть. Имя файла -\n"
    "путь до 4095 байт без пробелов. В погрешности, набранной на терминале,\n"
    "запятая - десятичная точка.\n"
    "\n"
    "Отчёт записывается в файл result.txt в текущем каталоге, в кодировке CP866.\n"
    "SLAE_THREADS=N - выполнять шаг и чтение не более чем на N потоках (по\n"
    "умолчанию - на всех доступных процессорах; шаг сам выбирает, на скольких\n"
    "из них быстрее, чтение и вывод матрицы идут не более чем на 8).\n"
    "\n"
    "  -e, --accuracy=ПОГРЕШНОСТЬ  погрешность вычислений (1e-07)\n"
    "  -n, --steps=ШАГИ            максимальное кол-во шагов (10000)\n"
    "  -o, --output=ФАЙЛ           записать отчёт в ФАЙЛ, а не в result.txt\n"
    "  -q, --quiet                 вывести только число шагов и решение\n"
    "  -h, --help                  показать эту справку и выйти\n"
    "  --version                   показать версию и выйти\n";
// The line on standard error when a line typed on the terminal is longer
// than a prompt keeps: the whole line is dropped and the prompt waits for
// another.
inline constexpr std::string_view kLineDropped =
    "slae: строка длиннее 64 КиБ отброшена целиком, введите её заново";
// Lines on standard error about the arguments, each ending in kSeeHelp:
// "slae: неизвестный аргумент "<argument>"", "slae: у <option> нет
// значения", "slae: погрешность "<value>" — не число", "slae: кол-во шагов
// "<value>" — не целое число", "slae: нужен один файл системы".
inline constexpr std::string_view kSeeHelp = "; справка: slae --help";
inline constexpr std::string_view kUnknownArgumentStart = "slae: неизвестный аргумент \"";
inline constexpr std::string_view kUnknownArgumentEnd = "\"";
inline constexpr std::string_view kNoValueStart = "slae: у ";
inline constexpr std::string_view kNoValueEnd = " нет значения";
inline constexpr std::string_view kBadAccuracyStart = "slae: погрешность \"";
inline constexpr std::string_view kBadAccuracyEnd = "\" — не число";
inline constexpr std::string_view kBadStepsStart = "slae: кол-во шагов \"";
inline constexpr std::string_view kBadStepsEnd = "\" — не целое число";
inline constexpr std::string_view kOneFile = "slae: нужен один файл системы";
// A batch run's line when its file cannot be opened: "slae: не могу
// открыть файл "<name>"".
inline constexpr std::string_view kBatchCannotOpenStart = "slae: не могу открыть файл \"";
inline constexpr std::string_view kBatchCannotOpenEnd = "\"";

// Lines on standard error about the threads of the solver's step:
// "slae: SLAE_THREADS="<value>" — не положительное целое число, шаг идёт в
// одном потоке" and "slae: не удалось запустить потоки шага (<reason>), шаг
// идёт в одном потоке".
inline constexpr std::string_view kThreadsValueStart = "slae: SLAE_THREADS=\"";
inline constexpr std::string_view kThreadsValueEnd =
    "\" — не положительное целое число, шаг идёт в одном потоке";
// "slae: SLAE_THREADS="<value>" — больше, чем можно использовать, число
// потоков: <count>": more than the processors the process may use, or
// than 256.
inline constexpr std::string_view kThreadsCutEnd =
    "\" — больше, чем можно использовать, число потоков: ";
inline constexpr std::string_view kThreadsNotStartedStart =
    "slae: не удалось запустить потоки шага (";
inline constexpr std::string_view kThreadsNotStartedEnd = "), шаг идёт в одном потоке";
// "slae: не удалось запустить потоки для текста матрицы (<reason>), число
// потоков: <count>": the load and the report run on the threads that started.
inline constexpr std::string_view kTextThreadsNotStartedStart =
    "slae: не удалось запустить потоки для текста матрицы (";
inline constexpr std::string_view kTextThreadsNotStartedEnd = "), число потоков: ";

// Lines on standard error about a system file that the load could not
// read whole. Each starts "slae: файл "<name>"", then one of:
// " пуст; прежняя матрица сохранена"
// " не читается (<reason>); прежняя матрица сохранена"
// " сжат gzip и не распаковывается (<reason>); прежняя матрица сохранена"
//   (or "; остальные элементы — 0" when the part before is shown)
// " начинается не с порядка системы: "<text>"; прежняя матрица сохранена"
// ": система порядка <n> не помещается в память: нужно <bytes> байт, можно
//   взять <room>; прежняя матрица сохранена"
// ": чисел прочитано <k> из <count>, " and where the reading stopped:
//   "строка <line>, столбец <column>: "<text>" — не число" (or "байт
//   <offset>: ..." in a file that cannot be read again), "файл закончился"
//   or "чтение прервано (<reason>)"; then "; остальные элементы — 0".
inline constexpr std::string_view kLoadFileStart = "slae: файл \"";
inline constexpr std::string_view kLoadFileEnd = "\"";
inline constexpr std::string_view kLoadKept = "; прежняя матрица сохранена";
inline constexpr std::string_view kLoadEmpty = " пуст";
inline constexpr std::string_view kLoadUnreadableStart = " не читается (";
inline constexpr std::string_view kLoadUnreadableEnd = ")";
inline constexpr std::string_view kLoadCompressedStart = " сжат gzip и не распаковывается (";
inline constexpr std::string_view kLoadCompressedEnd = ")";
inline constexpr std::string_view kLoadNoOrderStart = " начинается не с порядка системы: \"";
inline constexpr std::string_view kLoadNoOrderEnd = "\"";
inline constexpr std::string_view kLoadTooLargeStart = ": система порядка ";
inline constexpr std::string_view kLoadTooLargeNeeded = " не помещается в память: нужно ";
inline constexpr std::string_view kLoadTooLargeBeyond = "больше ";
inline constexpr std::string_view kLoadTooLargeRoom = " байт, можно взять ";
inline constexpr std::string_view kLoadReadStart = ": чисел прочитано ";
inline constexpr std::string_view kLoadReadOf = " из ";
inline constexpr std::string_view kLoadLine = ", строка ";
inline constexpr std::string_view kLoadColumn = ", столбец ";
inline constexpr std::string_view kLoadByte = ", байт ";
inline constexpr std::string_view kLoadTextStart = ": \"";
inline constexpr std::string_view kLoadTextEnd = "\" — не число";
inline constexpr std::string_view kLoadEnded = ", файл закончился";
inline constexpr std::string_view kLoadInterruptedStart = ", чтение прервано (";
inline constexpr std::string_view kLoadInterruptedEnd = ")";
inline constexpr std::string_view kLoadRestZero = "; остальные элементы — 0";

// Lines on standard error about a Matrix Market file that holds no system:
// "slae: файл "<name>": Matrix Market <format> <field> <symmetry> <rows> ×
// <cols>, записей <count> — <why>; прежняя матрица сохранена", the sizes
// and the count where the file has told them; why is one of the kMarket
// texts. A banner that describes no matrix is told as it stands:
// "slae: файл "<name>": заголовок Matrix Market "<line>" — не ...".
inline constexpr std::string_view kMarketHolds = ": Matrix Market ";
inline constexpr std::string_view kMarketBy = " × ";
inline constexpr std::string_view kMarketEntries = ", записей ";
inline constexpr std::string_view kMarketWhy = " — ";
inline constexpr std::string_view kMarketBadBannerStart = ": заголовок Matrix Market \"";
inline constexpr std::string_view kMarketBadBannerEnd =
    "\" — не \"matrix coordinate|array real|integer|pattern general|symmetric|skew-symmetric\"";
inline constexpr std::string_view kMarketComplex =
    "комплексные элементы, а система решается в вещественных числах";
inline constexpr std::string_view kMarketNoSizeStart = "нет строки размеров, вместо неё \"";
inline constexpr std::string_view kMarketNoSizeEnd = "\"";
inline constexpr std::string_view kMarketShape =
    "ни квадратная матрица A, ни [A | b] из n строк и n + 1 столбца";
inline constexpr std::string_view kMarketSymmetricShape =
    "симметричной бывает только квадратная матрица";
inline constexpr std::string_view kMarketNoBStart = "это A без b: нет файла \"";
inline constexpr std::string_view kMarketNoBEnd = "\"";
inline constexpr std::string_view kMarketNotColumnStart = "не столбец b из ";
inline constexpr std::string_view kMarketNotColumnEnd = " элементов для A";
inline constexpr std::string_view kMarketEntry = "запись ";
inline constexpr std::string_view kMarketElement = ": элемент (";
inline constexpr std::string_view kMarketComma = ", ";
inline constexpr std::string_view kMarketOutside = ") вне матрицы";
inline constexpr std::string_view kMarketDiagonal = ") на диагонали кососимметричной матрицы";
inline constexpr std::string_view kMarketDuplicate = ") задан второй раз";
inline constexpr std::string_view kMarketNoNumberStart = ": \"";
inline constexpr std::string_view kMarketNoNumberEnd = "\" — не число";
inline constexpr std::string_view kMarketEndedStart = "записей прочитано ";
inline constexpr std::string_view kMarketEndedOf = " из ";
inline constexpr std::string_view kMarketEndedEnd = ", файл закончился";

}  // namespace app
