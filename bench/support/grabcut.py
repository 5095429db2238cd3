"""OpenCV's GrabCut for the cut-out benchmark, as a peer to compare against.

  grabcut.py score   reads (picture, true mask) PNG pairs, one pair a line separated by a tab;
                     starts each cut from a rectangle inset 3 % from the frame, runs five
                     iterations and prints one JSON line per pair: {"picture", "iou", "ms"}.
  grabcut.py agree   reads (photo, previous lift's mask, output) PNG paths, one triple a line;
                     runs GrabCut on the photo from a rectangle inset 3 % and from the whole frame
                     less one pixel (for garments that run off it), prints one JSON line per
                     photo: {"picture", "inset", "frame"} (each the IoU of that GrabCut with the
                     previous lift) and writes to output the pixels that the previous lift and
                     the better-agreeing GrabCut both keep.
Run with Debian's own Python (/usr/bin/python3), which has python3-opencv.
"""
import json
import sys
import time

import cv2
import numpy as np


def grab_cut(picture, inset_x, inset_y):
    h, w = picture.shape[:2]
    rect = (inset_x, inset_y, w - 2 * inset_x, h - 2 * inset_y)
    mask = np.zeros((h, w), np.uint8)
    bgd = np.zeros((1, 65), np.float64)
    fgd = np.zeros((1, 65), np.float64)
    cv2.grabCut(picture, mask, rect, bgd, fgd, 5, cv2.GC_INIT_WITH_RECT)
    return (mask == cv2.GC_FGD) | (mask == cv2.GC_PR_FGD)


def iou(a, b):
    union = np.count_nonzero(a | b)
    return np.count_nonzero(a & b) / union if union else 1.0


def inset3(picture):
    h, w = picture.shape[:2]
    return round(0.03 * w), round(0.03 * h)


def score(fields):
    picture_path, mask_path = fields
    picture = cv2.imread(picture_path, cv2.IMREAD_COLOR)
    truth = cv2.imread(mask_path, cv2.IMREAD_GRAYSCALE) >= 128
    start = time.perf_counter()
    garment = grab_cut(picture, *inset3(picture))
    ms = (time.perf_counter() - start) * 1000
    return {"picture": picture_path, "iou": iou(garment, truth), "ms": ms}


def agree(fields):
    picture_path, mask_path, out_path = fields
    picture = cv2.imread(picture_path, cv2.IMREAD_COLOR)
    previous = cv2.imread(mask_path, cv2.IMREAD_GRAYSCALE) >= 128
    inset = grab_cut(picture, *inset3(picture))
    frame = grab_cut(picture, 1, 1)
    agreement = {"inset": iou(inset, previous), "frame": iou(frame, previous)}
    better = inset if agreement["inset"] >= agreement["frame"] else frame
    cv2.imwrite(out_path, np.where(better & previous, 255, 0).astype(np.uint8))
    return {"picture": picture_path, **agreement}


def main():
    run = {"score": score, "agree": agree}[sys.argv[1]]
    for line in sys.stdin:
        line = line.rstrip("\n")
        if line:
            print(json.dumps(run(line.split("\t"))), flush=True)


if __name__ == "__main__":
    main()
