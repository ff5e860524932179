/* The keying library KVO32 (libKVO32.so): its C exports.
 *
 * SendChar and SetTone take 32-bit slots of which only the low 16 bits are read, as signed
 * 16-bit integers (argument 11 of SendChar is never read); the result is a 32-bit value of
 * which callers keep the low 16 bits. Every call blocks until its work is over.
 *
 * Besides SendChar and SetTone, the library offers KVO32_SetMessageHook: the
 * library shows its message boxes ("Unable to open Keyer Port", "Unable to open Paddle
 * Port") through the hook the program registers; without one they go to stderr. And
 * KVO32_KeyingLineReady: 1 when the keying line of a KeyingPortCode can be keyed now (a
 * serial line is opened, released, when it is not open, also again after a failure; a
 * parallel line's port is there; a code that names no line is ready), 0 when it cannot;
 * a line's first failure is said through the hook as SendChar says it.
 *
 * Environment: KVO32_RECORD=<file> makes the library a dry run for tests: no port,
 * device or sound is touched, time is virtual (calls return at once), and every port
 * write, line change, tone and message is appended to <file> as "t=<ms> <event>".
 *
 * Define KVO32_TYPES_ONLY before including to get the function types without the
 * declarations (for a program that binds the library at run time). */
#ifndef KVO32_H
#define KVO32_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef int32_t (*KVO32_SendCharFn)(int32_t tone, int32_t speed, int32_t code, int32_t portCode, int32_t output,
                                    int32_t scale, int32_t mode, int32_t dtrSense, int32_t paddlePort,
                                    int32_t paddleMode, int32_t handle);
typedef int32_t (*KVO32_SetToneFn)(int32_t tone, int32_t units, int32_t portCode, int32_t output, int32_t mode);
typedef void (*KVO32_MessageHook)(const char* text, void* context);
typedef void (*KVO32_SetMessageHookFn)(KVO32_MessageHook hook, void* context);
typedef int32_t (*KVO32_KeyingLineReadyFn)(int32_t portCode, int32_t dtrSense);

#ifndef KVO32_TYPES_ONLY
#define KVO32_API __attribute__((visibility("default")))
KVO32_API int32_t SendChar(int32_t tone, int32_t speed, int32_t code, int32_t portCode, int32_t output,
                           int32_t scale, int32_t mode, int32_t dtrSense, int32_t paddlePort, int32_t paddleMode,
                           int32_t handle);
KVO32_API int32_t SetTone(int32_t tone, int32_t units, int32_t portCode, int32_t output, int32_t mode);
/* hook NULL: messages go to stderr again. */
KVO32_API void KVO32_SetMessageHook(KVO32_MessageHook hook, void* context);
KVO32_API int32_t KVO32_KeyingLineReady(int32_t portCode, int32_t dtrSense);
#endif

#ifdef __cplusplus
}
#endif

#endif
