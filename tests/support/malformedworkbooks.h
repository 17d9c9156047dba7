#pragma once
// The workbooks crafted to break the workbook reader (tests/fixtures/), as
// rows of a data-driven test with one column, "file" (the fixture's name).

// Adds the column and one row per workbook.
void AddMalformedWorkbookRows();
