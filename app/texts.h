// The program's own texts, in UTF-8 as the screen shows them. The result
// file gets the same texts converted to code page 866.
#pragma once

#include <string_view>

namespace texts {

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

}  // namespace texts
