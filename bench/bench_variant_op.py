# CPython figure of the operator benchmark: the accumulation loop
# "s = s + i" over 1e7 integers, timed here; prints seconds per operation.
import time


def loop():
    s = 0
    for i in range(1, 10000001):
        s = s + i
    return s


start = time.perf_counter()
loop()
print((time.perf_counter() - start) / 1e7)
