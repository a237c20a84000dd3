// Placeholder: filled in by the matrix-library work.
#pragma once
