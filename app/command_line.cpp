#include "command_line.h"

#include <iostream>
#include <string_view>

namespace {

constexpr std::string_view kUsage =
    "Использование: slae [--help | --version]\n"
    "\n"
    "Решает систему линейных алгебраических уравнений A·x = b методом\n"
    "наискорейшего спуска. Клавиши меню: 1 - ввести данные из файла,\n"
    "2 - погрешность вычислений, 3 - максимальное кол-во шагов,\n"
    "4 - решить СЛАУ, Esc - выход. При вводе: Backspace и Delete стирают\n"
    "символ, Ctrl+U - строку, Enter завершает ввод, Ctrl+D в пустой\n"
    "строке - конец ввода. Клавиши, нажатые во время решения, пропадают.\n"
    "\n"
    "Файл данных: порядок n, затем n строк по n + 1 чисел матрицы [A | b],\n"
    "разделённых пробелами или переводами строк.\n"
    "\n"
    "Отчёт записывается в файл result.txt в текущем каталоге, в кодировке CP866.\n"
    "SLAE_THREADS=N - выполнять шаг на N потоках (по умолчанию 1).\n"
    "\n"
    "  -h, --help   показать эту справку и выйти\n"
    "  --version    показать версию и выйти\n";

}  // namespace

std::optional<int> handleArguments(int argc, const char* const argv[]) {
  if (argc < 2) return std::nullopt;
  const std::string_view first = argv[1];
  if (argc == 2 && (first == "--help" || first == "-h")) {
    std::cout << kUsage << std::flush;
    return 0;
  }
  if (argc == 2 && first == "--version") {
    std::cout << "slae " << SLAE_VERSION << std::endl;
    return 0;
  }
  // The first argument that is no option, or else the one too many.
  const bool first_known = first == "--help" || first == "-h" || first == "--version";
  const std::string_view wrong = first_known ? argv[2] : first;
  std::cerr << "slae: неизвестный аргумент \"" << wrong << "\"; справка: slae --help"
            << std::endl;
  return 2;
}
