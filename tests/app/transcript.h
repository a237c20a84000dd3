// The screen texts the end-to-end tests expect, spelled out independently
// of the program's sources.
#pragma once

#include <string>

namespace transcript {

// A screen that starts afresh is kClear, which erases the display and homes the cursor, followed
// by its text; the file error and the printed equations carry no such prefix. kClear stays first
// because the later constants copy its value while they are initialized.
inline const std::string kClear = "\x1b[2J\x1b[H";

inline const std::string kMenu = kClear +
    "Решение систем линейных алгебраических уравнений\n"
    "Метод наискорейшего спуска\n"
    "\n"
    "1   - Ввести данные из файла\n"
    "2   - Ввести погрешность вычислений\n"
    "3   - Ввести максимальное кол-во шагов\n"
    "4   - Решить СЛАУ\n"
    "\n"
    "Esc - Выход\n"
    "\n"
    "\n";

inline const std::string kFilePrompt = kClear + "Введите имя файла:\n";

inline std::string accuracyPrompt(const std::string& value) {
  return kClear + "Введите погрешность вычислений (" + value + "): ";
}

inline std::string stepLimitPrompt(const std::string& value) {
  return kClear + "Введите максимальное кол-во шагов (" + value + "): ";
}

inline std::string cannotOpen(const std::string& name) {
  return "Не могу открыть файл \"" + name + "\"\n";
}

inline const std::string kTwoEquations = "2\n4 1 1\n1 3 2\n";
// Each number fills 14 columns with six decimals, so 4 becomes six blanks and 4.000000; the
// leading 2 of the input is not printed.
inline const std::string kTwoEquationsOnScreen =
    "      4.000000      1.000000      1.000000\n"
    "      1.000000      3.000000      2.000000\n";

}  // namespace transcript
