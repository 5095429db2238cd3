"""OpenCV's GrabCut on the cut-out benchmark's composites, as a peer to compare against.

Reads a list of (picture, true mask) PNG pairs on standard input, one pair a line separated by
a tab; starts each cut from a rectangle inset 3 % from the frame, runs five iterations and
prints one JSON line per pair: {"picture": ..., "iou": ..., "ms": ...}.
Run with Debian's own Python (/usr/bin/python3), which has python3-opencv.
"""
import json
import sys
import time

import cv2
import numpy as np


def main():
    for line in sys.stdin:
        line = line.rstrip("\n")
        if not line:
            continue
        picture_path, mask_path = line.split("\t")
        picture = cv2.imread(picture_path, cv2.IMREAD_COLOR)
        truth = cv2.imread(mask_path, cv2.IMREAD_GRAYSCALE) >= 128
        h, w = truth.shape
        inset_x, inset_y = round(0.03 * w), round(0.03 * h)
        rect = (inset_x, inset_y, w - 2 * inset_x, h - 2 * inset_y)
        mask = np.zeros((h, w), np.uint8)
        bgd = np.zeros((1, 65), np.float64)
        fgd = np.zeros((1, 65), np.float64)
        start = time.perf_counter()
        cv2.grabCut(picture, mask, rect, bgd, fgd, 5, cv2.GC_INIT_WITH_RECT)
        ms = (time.perf_counter() - start) * 1000
        garment = (mask == cv2.GC_FGD) | (mask == cv2.GC_PR_FGD)
        union = np.count_nonzero(garment | truth)
        iou = np.count_nonzero(garment & truth) / union if union else 1.0
        print(json.dumps({"picture": picture_path, "iou": iou, "ms": ms}), flush=True)


if __name__ == "__main__":
    main()
