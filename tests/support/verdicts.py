"""What the end-to-end checks share to say how they end: a failure, and a bounded wait for a
state."""

import sys
import time


def fail(message):
    print(f"FAIL: {message}", file=sys.stderr)
    sys.exit(1)


def wait_until(seconds, condition):
    """Whether `condition` holds within `seconds`, asked ten times a second."""
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        if condition():
            return True
        time.sleep(0.1)
    return condition()
