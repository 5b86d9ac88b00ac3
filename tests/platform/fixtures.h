/* Identifiers of the platform tests' own resources. */
#ifndef KESTROVA_TESTS_PLATFORM_FIXTURES_H
#define KESTROVA_TESTS_PLATFORM_FIXTURES_H

/* The numbers in this header all differ, and none is 1 or 2, which Windows uses for IDOK and
   IDCANCEL. */
#define DLG_FIXTURE 500
#define DLG_NO_TABSTOP 501

#define ID_FIRST_A 101
#define ID_FIRST_B 102
#define ID_SECOND_A 111
#define ID_SECOND_B 112
#define ID_SECOND_C 113
#define ID_FIRST_EDIT 201
#define ID_SECOND_EDIT 202
#define ID_CHECK 301
#define ID_OTHER 401
#define ID_FRAME 601

#endif
